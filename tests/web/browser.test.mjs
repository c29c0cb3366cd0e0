// The page in Debian's Chromium, headless: what a player on a phone or at a desktop does, checked through the
// game's own state dump. Run with `node --test` from this folder after scripts/build-web (scripts/test does).
// LANEFIRE_SCREENSHOTS=DIR also saves the menu at a phone's size and at 1280×720 there.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  desktop,
  dumpState,
  launchBrowser,
  object,
  openGame,
  openTab,
  phone,
  pictureSpread,
  rectOf,
  startServer,
  tap,
  waitForState,
} from "./support.mjs";

const controller = (state) => object(state, "GameController")?.components.find((c) => c.type === "ZibGameController");
const shotsPlayed = (state) => state.sounds.plays.filter((play) => play.clip === "shot").length;

describe("the page", () => {
  let server;
  let browser;
  // Each test gets a browser profile of its own: stored settings never leak from one test into another.
  let context;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  const tab = async (viewport) => {
    context = await browser.createBrowserContext();
    const opened = await openTab(context, viewport);
    return opened;
  };
  const closeTab = async () => {
    await context?.close();
    context = undefined;
  };

  for (const [size, viewport] of [
    ["phone-upright", phone],
    ["1280x720", desktop],
  ]) {
    test(`loads without console errors and draws the menu (${size})`, async () => {
      const { page, problems } = await tab(viewport);
      try {
        const state = await openGame(page, server.address);
        assert.equal(state.scene, "MenuScreen");
        await waitForState(page, (s) => s.frame >= 30, "half a second of the menu");
        const spread = await pictureSpread(page);
        assert.ok(spread.offBackground > 0.05 && spread.colours > 50, `a blank menu: ${JSON.stringify(spread)}`);
        if (process.env.LANEFIRE_SCREENSHOTS) {
          await page.screenshot({ path: join(process.env.LANEFIRE_SCREENSHOTS, `web-menu-${size}.png`) });
        }
        assert.deepEqual(problems, []);
      } finally {
        await closeTab();
      }
    });
  }

  test("on a touch screen a tap on PLAY starts the game and the on-screen buttons change lane and fire", async () => {
    const { page, problems } = await tab(phone);
    try {
      await openGame(page, server.address);
      await tap(page, "ButtonPlay");
      let state = await waitForState(page, (s) => s.scene === "GameScreen", "the game scene after PLAY");
      for (const name of ["ButtonLeft", "ButtonRight", "ButtonFire1", "ButtonFire2"]) {
        assert.ok(object(state, name)?.active, `${name} is shown on a touch screen`);
      }
      // The game takes no input during its start delay: wait until a tap on Left moves the player.
      const lane = controller(state).currentLane;
      const deadline = Date.now() + 15000;
      while (controller(state).currentLane === lane && Date.now() < deadline) {
        await tap(page, "ButtonLeft");
        state = await waitForState(page, () => true, "a frame");
        await new Promise((done) => setTimeout(done, 200));
        state = await dumpState(page);
      }
      assert.equal(controller(state).currentLane, lane - 1, "Left moved one lane");
      await tap(page, "ButtonRight");
      state = await waitForState(page, (s) => controller(s).currentLane === lane, "Right moving back");
      const shots = shotsPlayed(state);
      await tap(page, "ButtonFire1");
      await waitForState(page, (s) => shotsPlayed(s) > shots, "a shot after a tap on fire");
      assert.deepEqual(problems, []);
    } finally {
      await closeTab();
    }
  });

  test("with a keyboard the game plays as on the desktop", async () => {
    const { page, problems } = await tab(desktop);
    try {
      await openGame(page, server.address);
      await page.keyboard.press("Tab");
      await page.keyboard.press("Enter");
      let state = await waitForState(page, (s) => s.scene === "GameScreen", "the game scene after Enter on PLAY");
      for (const name of ["ButtonLeft", "ButtonFire1"]) {
        assert.ok(!object(state, name)?.active, `${name} stays hidden without a touch`);
      }
      const lane = controller(state).currentLane;
      const deadline = Date.now() + 15000;
      while (controller(state).currentLane === lane && Date.now() < deadline) {
        await page.keyboard.press("ArrowRight");
        await new Promise((done) => setTimeout(done, 200));
        state = await dumpState(page);
      }
      assert.equal(controller(state).currentLane, lane + 1, "Right moved one lane");
      const shots = shotsPlayed(state);
      await page.keyboard.down("Space");
      await waitForState(page, (s) => shotsPlayed(s) > shots, "a shot while Space is held");
      await page.keyboard.up("Space");
      assert.deepEqual(problems, []);
    } finally {
      await closeTab();
    }
  });

  test("the back key on the menu asks before quitting", async () => {
    const { page, problems } = await tab(phone);
    try {
      await openGame(page, server.address);
      // A touch first: the page is in phone mode, where the back key means what it means on a phone.
      await tap(page, "ButtonLeaderboard");
      await page.keyboard.press("Escape");
      const state = await waitForState(
        page,
        (s) => s.scene === "RateUsScreen" || s.toasts.some((t) => t.text === "Press again to exit"),
        "the question before quitting",
      );
      assert.equal(state.quit, false, "one back press does not quit");
      assert.deepEqual(problems, []);
    } finally {
      await closeTab();
    }
  });

  test("a won level's stored progress survives a reload", async () => {
    const { page, problems } = await tab(desktop);
    try {
      const start = await openGame(page, server.address, "autoplay&scene=GameScreen");
      const level = start.settings.usr_curr_level?.value ?? 1;
      await waitForState(
        page,
        (s) => (s.settings.usr_curr_level?.value ?? 1) > level,
        "the bot winning a level",
        120,
      );
      await page.reload({ waitUntil: "load" });
      const reloaded = await waitForState(page, (s) => s.frame >= 2, "the game after the reload");
      assert.equal(reloaded.settings.usr_curr_level?.value, level + 1);
      assert.deepEqual(problems, []);
    } finally {
      await closeTab();
    }
  });

  test("the canvas fills the window at any size", async () => {
    const { page } = await tab(desktop);
    try {
      await openGame(page, server.address);
      for (const [width, height] of [
        [1280, 720],
        [390, 844],
        [844, 390],
      ]) {
        await page.setViewport({ width, height });
        const canvas = await page.evaluate(() => {
          const c = document.getElementById("canvas");
          return { width: c.width, height: c.height, css: c.getBoundingClientRect().toJSON() };
        });
        assert.equal(Math.round(canvas.css.width), width);
        assert.equal(Math.round(canvas.css.height), height);
        await waitForState(page, () => true, "a frame");
        const resized = await page.evaluate(() => {
          const c = document.getElementById("canvas");
          return { width: c.width, height: c.height };
        });
        assert.deepEqual(resized, { width, height }, "the drawing buffer follows the window");
      }
      assert.ok(await rectOf(page, "ButtonPlay"), "PLAY is on the screen");
    } finally {
      await closeTab();
    }
  });
});
