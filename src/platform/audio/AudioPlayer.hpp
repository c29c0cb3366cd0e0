#pragma once

#include "platform/audio/AudioOutput.hpp"
#include "platform/audio/SoundClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Component.hpp"

namespace platform {

struct TypeInfo;

// The audio component of a scene object (the game's "sound source" is the object whose audio player
// plays a behaviour's sounds). Contract:
// - playOneShot(clip) plays the clip once, over whatever the player already plays; overlapping one-shots
//   all sound. It uses the pitch and volume the player has at that moment.
// - setPitch() and setVolume() stay set: every later sound of this player uses them until they are set
//   again. A volume change also reaches the sounds playing now; a pitch change does not bend a sound
//   already playing (the next shot's random pitch leaves the previous shot's tail alone). Volume is
//   clamped to [0, 1] (not a number reads as 0); pitch to [kMinPitch, kMaxPitch] (not a number reads as 1).
// - The player's own `clip`: play() starts it from the beginning (restarting it if it plays), stop() stops
//   it (one-shots play out), isPlaying() tells whether it still plays. `loop` is read when play() starts;
//   `playOnAwake` plays it whenever the object becomes active, unless the object is already marked for
//   removal.
// - Sounds play in real time: pausing the game (time scale 0) does not hold them.
// - An object that becomes inactive or is removed stops all its player's sounds. A player whose object is
//   inactive, or that is disabled, plays nothing (one warning per player). Without an AudioSystem in the
//   world, sounds are dropped silently.
class AudioPlayer final : public Component {
 public:
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 16.0f;
  static const TypeInfo& typeInfo();

  AssetRef<SoundClip> clip;
  bool loop = false;
  bool playOnAwake = true;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  float volume() const { return volume_; }
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  void setPitch(float pitch);

  void playOneShot(const SoundClip& sound, float volumeScale = 1.0f);
  // An absent reference plays nothing.
  void playOneShot(const AssetRef<SoundClip>& sound, float volumeScale = 1.0f);
  void play();
  void stop();
  bool isPlaying() const { return own_ != 0; }

  static float clampVolume(float volume);
  static float clampPitch(float pitch);

 private:
  friend class AudioSystem;
  bool canPlay();
  // The system reports that the player's own clip played out.
  void ownEnded(SoundSourceId source);

  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  SoundSourceId own_ = 0;
  // Mirrors isPlaying() for the state dump.
  bool playing_ = false;
  bool warnedInactive_ = false;
};

}  // namespace platform
