/*
 * Passes a step on to the added feeds one after another, so a later feed runs after the earlier
 * ones have finished that step. The feeds are kept as plain pointers and must outlive the calls.
 */
#include "session/InputFeedChain.hpp"

void InputFeedChain::standStill(double realSeconds) {
  for (platform::WorldSystem* feed : feeds_) feed->standStill(realSeconds);
}

void InputFeedChain::deliverCallbacks() {
  for (platform::WorldSystem* feed : feeds_) feed->deliverCallbacks();
}

void InputFeedChain::sampleInput() {
  for (platform::WorldSystem* feed : feeds_) feed->sampleInput();
}

void InputFeedChain::fixedSteps() {
  for (platform::WorldSystem* feed : feeds_) feed->fixedSteps();
}

void InputFeedChain::afterRoutines() {
  for (platform::WorldSystem* feed : feeds_) feed->afterRoutines();
}

void InputFeedChain::sceneLoaded() {
  for (platform::WorldSystem* feed : feeds_) feed->sceneLoaded();
}
