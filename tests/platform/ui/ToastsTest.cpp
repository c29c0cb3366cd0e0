/*
 * Checks how long a toast stays up, how it fades and how repeated toasts are folded into the
 * history. Tests post with show() and then run frames, because time passes for a toast just when
 * frames run. A default frame lasts 0.25 seconds, and the first frame after a post takes nothing
 * off the two seconds.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.hpp"
#include "platform/ui/Toasts.hpp"

namespace {

using platform::Toasts;

class ToastsTest : public testsupport::UiFixture {
 protected:
  Toasts& toasts() { return *world().objects().service<Toasts>(); }
};

TEST_F(ToastsTest, AToastShowsForTwoSecondsOfFramesThenGoes) {
  toasts().show("Press again to exit");
  frames(1);  // the frame it was posted in is drawn with the full time
  EXPECT_FLOAT_EQ(toasts().remaining(), 2.0f);
  // Seven frames of 0.25 take 1.75 from 2.0 and leave 0.25, where the fade has reached half. The
  // eighth uses up the rest.
  frames(7);
  EXPECT_TRUE(toasts().showing());
  EXPECT_FLOAT_EQ(toasts().remaining(), 0.25f);
  EXPECT_FLOAT_EQ(toasts().opacity(), 0.5f);
  frames(1);
  EXPECT_FALSE(toasts().showing());
  EXPECT_EQ(toasts().text(), "");
}

TEST_F(ToastsTest, TwoSecondsAtSixtyFramesASecondEndExactly) {
  toasts().show("x");
  // The first frame is free, so 120 frames use up 119 sixtieths and one is left. Rounding in the
  // repeated subtraction must not stretch the toast beyond frame 121.
  frames(120, 1.0 / 60.0);
  EXPECT_TRUE(toasts().showing());
  frames(1, 1.0 / 60.0);
  EXPECT_FALSE(toasts().showing());
}

TEST_F(ToastsTest, AToastPostedEveryFrameStaysOneToast) {
  for (int i = 0; i < 20; ++i) {
    toasts().show("Level up is called isGameWon value False");
    frames(1);
    EXPECT_FLOAT_EQ(toasts().remaining(), 2.0f);
  }
  ASSERT_EQ(toasts().history().size(), 1u);
  EXPECT_EQ(toasts().history()[0].count, 20);
  EXPECT_EQ(toasts().history()[0].frame, -1);  // posted before frame 0
  // The last of the 20 posts comes after frames 0 to 18 have run.
  EXPECT_EQ(toasts().history()[0].lastFrame, 18);
}

TEST_F(ToastsTest, ANewToastReplacesTheShownOneAndRestartsItsTime) {
  toasts().show("first");
  frames(6);
  toasts().show("second");
  frames(1);
  EXPECT_EQ(toasts().text(), "second");
  EXPECT_FLOAT_EQ(toasts().remaining(), 2.0f);
  // Without the restart, "first" had 0.75 seconds left and would have run out by now.
  frames(7);
  EXPECT_TRUE(toasts().showing());
}

TEST_F(ToastsTest, ToastsFadeWhileTheGameIsPaused) {
  world().clock().setTimeScale(0.0f);
  toasts().show("paused");
  // One free frame and eight of 0.25 make the full two seconds, although scaled game time stands
  // still.
  frames(9);
  EXPECT_FALSE(toasts().showing());
}

TEST_F(ToastsTest, HistoryFoldsConsecutiveRepeatsOnly) {
  for (const char* text : {"A", "A", "B", "A", "A", "A"}) {
    toasts().show(text);
    frames(1);
  }
  const auto& history = toasts().history();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].text, "A");
  EXPECT_EQ(history[0].count, 2);
  EXPECT_EQ(history[1].text, "B");
  EXPECT_EQ(history[1].count, 1);
  EXPECT_EQ(history[1].frame, 1);
  EXPECT_EQ(history[2].text, "A");
  EXPECT_EQ(history[2].count, 3);
  EXPECT_EQ(history[2].frame, 2);
  EXPECT_EQ(history[2].lastFrame, 4);
}

TEST_F(ToastsTest, HistoryKeepsTheLatestEntriesAndCountsTheDropped) {
  // Alternating texts keep neighbours from folding, so each post makes an entry of its own and the
  // five oldest fall out.
  for (std::size_t i = 0; i < Toasts::kHistoryLimit + 5; ++i) toasts().show(i % 2 == 0 ? "even" : "odd");
  EXPECT_EQ(toasts().history().size(), Toasts::kHistoryLimit);
  EXPECT_EQ(toasts().droppedHistory(), 5u);
  EXPECT_EQ(toasts().history().back().text, "even");
}

}  // namespace
