/*
 * Sends named messages to game objects and checks who hears them, with which argument and in which
 * order. Receivers register their methods by name in their type info and write what they hear to
 * one shared list; Caller and Rally also send, so calls nest. A send runs plain methods to their
 * end and routines up to their first wait, and the frames that follow finish the rest. Its result
 * says whether a receiver was found, while refused arguments and missing required receivers show
 * up as logged errors. The shared list must be cleared before each check.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Text.hpp"
#include "platform/core/TypeInfo.hpp"
#include "support/CoreFrame.hpp"

namespace {

using platform::GameObject;
using platform::MessageArg;
using platform::Receiver;
using platform::Routine;
using testsupport::CoreFrame;
using Lines = std::vector<std::string>;

// What the receivers heard, as "<type>.<message>(<value>)", in call order.
Lines& heard() {
  // One list for the whole process, so receivers can write to it without being handed anything.
  // The fixture and the case loops have to empty it.
  static Lines lines;
  return lines;
}

// Receives one message of each parameter kind.
class Target final : public platform::Behaviour {
 public:
  // Send finds methods by these names, and the parameter type of each method decides how an
  // argument is converted.
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Target>("Target")
                                               .message("Hit", &Target::Hit)
                                               .message("Heal", &Target::Heal)
                                               .message("Shield", &Target::Shield)
                                               .message("Aim", &Target::Aim)
                                               .message("Ping", &Target::Ping)
                                               .message("Surge", &Target::Surge);
    return info;
  }
  void Hit(std::int32_t damage) { heard().push_back("Target.Hit(" + platform::toText(damage) + ")"); }
  void Heal(float amount) { heard().push_back("Target.Heal(" + platform::toText(amount) + ")"); }
  void Shield(bool on) { heard().push_back("Target.Shield(" + platform::toText(on) + ")"); }
  void Aim(platform::Transform* at) { heard().push_back("Target.Aim(" + at->gameObject().name() + ")"); }
  void Ping() { heard().push_back("Target.Ping"); }
  // Waits `seconds`, so a test can end its owner mid-wait.
  Routine Surge(float seconds) {
    heard().push_back("Target.Surge(" + platform::toText(seconds) + ")");
    // Everything above this line runs inside the send; the line below runs in a later frame,
    // provided the owner still exists.
    co_await platform::wait(seconds);
    heard().push_back("Target.Surge done@" + platform::toText(clock().frame()));
  }
};

// A second receiver of "Ping", to show every behaviour on the object gets it.
class Echo final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Echo>("Echo").message("Ping", &Echo::Ping);
    return info;
  }
  void Ping() { heard().push_back("Echo.Ping"); }
};

// No messages at all.
class Mute final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Mute>("Mute");
    return info;
  }
};

// Sends one message from its update, once, and notes that the send returned.
class Caller final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Caller>("Caller");
    return info;
  }
  GameObject* target = nullptr;
  std::string message;
  MessageArg arg;
  void update() override {
    if (target == nullptr || message.empty()) return;
    // The exchange empties the message before the send begins, so the next update finds nothing to
    // send. The old text lives in a temporary until the statement ends, which covers the whole
    // send.
    platform::send(*target, std::exchange(message, {}), arg);
    heard().push_back("Caller sent");
  }
};

// Plays a rally with its partner: each message sends the next one back before it returns. "Fall" is a
// routine whose first step sends "Rise", another routine, to the partner.
class Rally final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo() {
    static const platform::TypeInfo info = platform::describe<Rally>("Rally")
                                               .field("partner", &Rally::partner)
                                               .message("Serve", &Rally::Serve)
                                               .message("Return", &Rally::Return)
                                               .message("Point", &Rally::Point)
                                               .message("Fall", &Rally::Fall)
                                               .message("Rise", &Rally::Rise);
    return info;
  }
  platform::Ref<GameObject> partner;
  // Serve makes the partner run Return, which makes this object run Point. Point sends nothing,
  // and that ends the exchange.
  void Serve() { hit("Serve", "Return"); }
  void Return() { hit("Return", "Point"); }
  void Point() { heard().push_back(gameObject().name() + ".Point"); }
  Routine Fall() {
    heard().push_back(gameObject().name() + ".Fall begins");
    // The partner's Rise runs up to its own wait inside this call, so its first line comes before
    // "Fall sent".
    platform::send(*partner, "Rise", 1.5f);
    heard().push_back(gameObject().name() + ".Fall sent");
    // A wait of 0 still suspends: the last line is not written within the send but in a later
    // frame.
    co_await platform::wait(0);
    heard().push_back(gameObject().name() + ".Fall ends");
  }
  Routine Rise(float delay) {
    heard().push_back(gameObject().name() + ".Rise(" + platform::toText(delay) + ") begins");
    co_await platform::wait(delay);
    heard().push_back(gameObject().name() + ".Rise ends");
  }

 private:
  // The two lines bracket the send, so whatever the partner writes in between shows that the send
  // had not returned yet.
  void hit(const std::string& own, const char* next) {
    heard().push_back(gameObject().name() + "." + own + " begins");
    platform::send(*partner, next);
    heard().push_back(gameObject().name() + "." + own + " ends");
  }
};

class Messages : public ::testing::Test {
 protected:
  Messages() { heard().clear(); }
  GameObject& make(const std::string& name) {
    GameObject& object = core.registry().createObject(name);
    core.registry().wake(object);
    return object;
  }
  CoreFrame core;
};

TEST_F(Messages, EveryReceiverOnTheObjectGetsItInComponentOrder) {
  GameObject& target = make("target");
  target.addComponent<Echo>();
  // Mute sits between the two receivers to show that a component without the message is passed
  // over and does not stop the delivery.
  target.addComponent<Mute>();
  target.addComponent<Target>();
  EXPECT_TRUE(platform::send(target, "Ping"));
  EXPECT_EQ(heard(), (Lines{"Echo.Ping", "Target.Ping"}));
  EXPECT_EQ(core.errorCount(), 0u) << core.errors();
}

TEST_F(Messages, ArgumentsConvertToTheReceiversParameter) {
  // Lives in the fixture's registry, not in the one made for each case, so its transform stays
  // valid for the whole table.
  GameObject& marker = make("marker");
  struct Case {
    const char* message;
    MessageArg arg;
    Receiver receiver;
    const char* heard;  // null: refused, with one error naming the message and the receiver
  };
  // A float for an integer parameter is rounded to the nearest, halves to the even neighbour: 2.5
  // gives 2, 3.5 gives 4, 2.6 gives 3. An integer fits a float or a bool parameter, but a float is
  // refused for a bool, and a transform fits only a transform parameter.
  const Case cases[] = {
      {"Hit", 2.5f, Receiver::Required, "Target.Hit(2)"},  // halves go to even
      {"Hit", 3.5f, Receiver::Required, "Target.Hit(4)"},
      {"Hit", -2.5f, Receiver::Required, "Target.Hit(-2)"},
      {"Hit", 2.6f, Receiver::Required, "Target.Hit(3)"},
      {"Hit", 7, Receiver::Required, "Target.Hit(7)"},
      {"Heal", 7, Receiver::Required, "Target.Heal(7)"},
      {"Heal", -3, Receiver::Required, "Target.Heal(-3)"},
      {"Heal", 0.1f, Receiver::Required, "Target.Heal(0.1)"},
      {"Shield", 0, Receiver::Required, "Target.Shield(False)"},
      {"Shield", 5, Receiver::Required, "Target.Shield(True)"},
      {"Aim", marker.transform(), Receiver::Required, "Target.Aim(marker)"},
      {"Ping", 5, Receiver::Required, "Target.Ping"},  // a parameterless receiver ignores the argument
      {"Hit", marker.transform(), Receiver::Required, nullptr},
      {"Hit", {}, Receiver::Required, nullptr},
      {"Hit", marker.transform(), Receiver::Optional, nullptr},  // a bad argument is an error either way
      {"Shield", 1.0f, Receiver::Required, nullptr},
      {"Aim", 5, Receiver::Required, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " carrying " + std::string(platform::kindName(c.arg.kind())));
    // A fresh frame for each case starts the error count at 0, so the exact counts below belong to
    // this send alone.
    CoreFrame frame;
    GameObject& target = frame.registry().createObject("target");
    target.addComponent<Target>();
    frame.registry().wake(target);
    heard().clear();

    // True for the refused arguments as well: the result says that a receiver exists, not that its
    // method ran. The cases are told apart by the list and the error count.
    EXPECT_TRUE(platform::send(target, c.message, c.arg, c.receiver));
    if (c.heard != nullptr) {
      EXPECT_EQ(heard(), Lines{c.heard});
      EXPECT_EQ(frame.errorCount(), 0u) << frame.errors();
    } else {
      EXPECT_EQ(heard(), Lines{});
      ASSERT_EQ(frame.errorCount(), 1u) << frame.errors();
      const std::string& line = frame.capture().lines().back().text;
      EXPECT_NE(line.find(c.message), std::string::npos) << line;
      // The error has to name the class with the method, as in "Target.Hit", so that the log shows
      // which receiver refused the argument.
      EXPECT_NE(line.find("Target." + std::string(c.message)), std::string::npos) << line;
    }
  }
}

TEST_F(Messages, MissingReceiverIsAnErrorOnlyWhenRequired) {
  struct Case {
    const char* message;
    Receiver receiver;
    std::size_t errors;
  };
  // "Hit" is declared by a class, just not by anything on this object; the other name by none at all.
  const Case cases[] = {{"Hit", Receiver::Required, 1},
                        {"NobodyListensForThis", Receiver::Required, 1},
                        {"Hit", Receiver::Optional, 0},
                        {"NobodyListensForThis", Receiver::Optional, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + (c.receiver == Receiver::Required ? " required" : " optional"));
    CoreFrame frame;
    GameObject& target = frame.registry().createObject("target");
    // Echo listens for "Ping" only, so the object has a receiver, but none for the names sent
    // here.
    target.addComponent<Echo>();
    frame.registry().wake(target);
    EXPECT_FALSE(platform::send(target, c.message, 1, c.receiver));
    ASSERT_EQ(frame.errorCount(), c.errors) << frame.errors();
    if (c.errors > 0) {
      EXPECT_TRUE(frame.capture().contains(platform::LogLevel::Error, c.message)) << frame.errors();
    }
  }
}

TEST_F(Messages, SenderHoldingABehaviourOrATransformSendsToItsObject) {
  GameObject& target = make("target");
  target.addComponent<Echo>();
  Target& held = target.addComponent<Target>();
  // The send goes to the object that owns the behaviour, so Echo hears it too, and first, because
  // it was added first. "Hit" on the next line reaches Target alone.
  EXPECT_TRUE(platform::send(held, "Ping"));
  EXPECT_TRUE(platform::send(target.transform(), "Hit", 4));
  EXPECT_EQ(heard(), (Lines{"Echo.Ping", "Target.Ping", "Target.Hit(4)"}));
  EXPECT_EQ(core.errorCount(), 0u) << core.errors();
}

// A routine receiver starts the routine as its own: the first step runs inside the send, the rest after its
// wait whatever becomes of the sender, and the routine ends with the receiver's object, mid-wait included.
TEST_F(Messages, RoutineReceiverOwnsTheRoutineAndRunsItsFirstStepInsideTheSend) {
  struct Case {
    const char* name;
    bool destroySender;
    bool destroyReceiver;
    Lines heard;
  };
  // The send comes in frame 0, at 0.25 s; a wait of 1 s ends in frame 4 at 1.25 s.
  const Lines whole{"Target.Surge(1)", "Caller sent", "Target.Surge done@4"};
  const Case cases[] = {
      {"both stay", false, false, whole},
      {"sender destroyed after the send", true, false, whole},
      {"receiver destroyed mid-wait", false, true, {"Target.Surge(1)", "Caller sent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFrame frame;
    GameObject& target = frame.registry().createObject("target");
    target.addComponent<Target>();
    frame.registry().wake(target);
    GameObject& sender = frame.registry().createObject("sender");
    Caller& caller = sender.addComponent<Caller>();
    caller.target = &target;
    caller.message = "Surge";
    caller.arg = 1.0f;
    frame.registry().wake(sender);
    heard().clear();

    // The caller's update makes the send in this frame. "Caller sent" comes after the first step
    // of Surge, which shows that the step ran inside the send, and before its last line.
    frame.frame();
    EXPECT_EQ(heard(), (Lines{"Target.Surge(1)", "Caller sent"}));
    // Destroyed between two frames, while the routine is waiting: the moment at which its owner
    // makes a difference.
    if (c.destroySender) frame.registry().destroy(sender);
    if (c.destroyReceiver) frame.registry().destroy(target);
    // Runs well past frame 4, so a routine that should have ended with its receiver would have had
    // time to write its last line.
    frame.frames(8);
    EXPECT_EQ(heard(), c.heard);
    // The list alone could not show a cancelled routine that is still held somewhere; the count of
    // 0 does, for finished and cancelled ones alike.
    EXPECT_EQ(frame.registry().routines().activeCount(), 0u);
    EXPECT_EQ(frame.errorCount(), 0u) << frame.errors();
  }
}

TEST_F(Messages, NestedSendsCompleteInsideTheSendThatMadeThem) {
  GameObject& a = make("a");
  GameObject& b = make("b");
  // Each is the other's partner, so a send to "a" comes back to "a" while its first method is
  // still running.
  a.addComponent<Rally>().partner = &b;
  b.addComponent<Rally>().partner = &a;
  EXPECT_TRUE(platform::send(a, "Serve"));
  // The lines nest like calls: Point on "a" runs between the begin and end lines of Return on "b",
  // which itself lies within Serve. Nothing is queued for a later frame.
  EXPECT_EQ(heard(), (Lines{"a.Serve begins", "b.Return begins", "a.Point", "b.Return ends", "a.Serve ends"}));
  EXPECT_EQ(core.errorCount(), 0u) << core.errors();

  // A routine whose first step sends to another routine receiver: both first steps run inside the outer send.
  // "Fall" takes no parameter, so the argument is left out.
  heard().clear();
  EXPECT_TRUE(platform::send(a, "Fall", 3));
  EXPECT_EQ(heard(), (Lines{"a.Fall begins", "b.Rise(1.5) begins", "a.Fall sent"}));
  // Six frames of 0.25 s make the 1.5 s that Rise waits. Fall waits 0 and so ends before it.
  core.frames(6);
  EXPECT_EQ(heard(), (Lines{"a.Fall begins", "b.Rise(1.5) begins", "a.Fall sent", "a.Fall ends", "b.Rise ends"}));
  EXPECT_EQ(core.errorCount(), 0u) << core.errors();
}

TEST_F(Messages, InactiveObjectGetsNoMessages) {
  for (const bool parentOff : {false, true}) {
    SCOPED_TRACE(parentOff ? "parent inactive" : "own flag off");
    CoreFrame frame;
    GameObject& holder = frame.registry().createObject("holder");
    GameObject& target = frame.registry().createObject("target", &holder.transform());
    target.addComponent<Target>();
    // Done after wake, so the target has been live and only its being inactive can explain the
    // refusal.
    frame.registry().wake(holder);
    (parentOff ? holder : target).setActive(false);
    // The list outlives the loop's frame, so the lines of the previous round have to go.
    heard().clear();

    EXPECT_FALSE(platform::send(target, "Ping", {}, Receiver::Optional));
    EXPECT_EQ(frame.errorCount(), 0u) << frame.errors();
    EXPECT_FALSE(platform::send(target, "Ping"));
    // The count adds up over both sends. Being 1 here, after 0 above, it shows that the optional
    // send stayed silent and the required one, which is the default, logged the error.
    EXPECT_EQ(frame.errorCount(), 1u) << frame.errors();
    EXPECT_EQ(heard(), Lines{});

    (parentOff ? holder : target).setActive(true);
    // The same send succeeds at once when the flag is back on, without a frame in between.
    EXPECT_TRUE(platform::send(target, "Ping"));
    EXPECT_EQ(heard(), Lines{"Target.Ping"});
  }
}

}  // namespace
