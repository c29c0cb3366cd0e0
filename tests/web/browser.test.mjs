// The page in Debian's Chromium, headless: what a player on a phone or at a desktop does, checked through the
// game's own state dump. Run with `node --test` from this folder after scripts/build-web (scripts/test does).
// LANEFIRE_SCREENSHOTS=DIR also saves the menu at a phone's size and at 1280×720 there.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  afterFrames,
  desktop,
  dumpState,
  launchBrowser,
  object,
  openGame,
  pageFolder,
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
        await afterFrames(page, 10);
        state = await dumpState(page);
      }
      assert.equal(controller(state).currentLane, lane - 1, "Left moved one lane");
      await tap(page, "ButtonRight");
      state = await waitForState(page, (s) => controller(s).currentLane === lane, "Right moving back");
      const shots = shotsPlayed(state);
      await tap(page, "ButtonFire1");
      await waitForState(page, (s) => shotsPlayed(s) > shots, "a shot after a tap on fire");
      if (process.env.LANEFIRE_SCREENSHOTS) {
        await page.screenshot({ path: join(process.env.LANEFIRE_SCREENSHOTS, "web-game-phone-upright.png") });
      }
      assert.deepEqual(problems, []);
    } finally {
      await closeTab();
    }
  });

  test("with a keyboard the game plays as on the desktop", async () => {
    const { page, problems } = await tab(desktop);
    try {
      await openGame(page, server.address);
      // Tab gives the menu the keyboard's focus and moves it on, as at the desktop: on to PLAY, then Enter.
      for (let presses = 0; presses < 10 && (await dumpState(page)).selected !== "ButtonPlay"; ++presses) {
        await page.keyboard.press("Tab");
        await afterFrames(page);
      }
      await page.keyboard.press("Enter");
      await waitForState(page, (s) => s.scene === "GameScreen", "the game scene after Enter on PLAY");
      // The controller hides the phone's buttons as the scene starts.
      await afterFrames(page, 5);
      let state = await dumpState(page);
      for (const name of ["ButtonLeft", "ButtonFire1"]) {
        assert.ok(!object(state, name)?.active, `${name} stays hidden without a touch`);
      }
      const lane = controller(state).currentLane;
      const deadline = Date.now() + 15000;
      while (controller(state).currentLane === lane && Date.now() < deadline) {
        await page.keyboard.press("ArrowRight");
        await afterFrames(page, 10);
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

  // Fullscreen cannot be checked here: headless Chromium has no screen to fill and grants no request.
  test("with a keyboard the options screen offers the page's display rows: FRAME STATS is F3's switch", async () => {
    const { page, problems } = await tab(desktop);
    const click = async (name) => {
      const rect = await rectOf(page, name);
      assert.ok(rect, `${name} is on the screen`);
      await page.mouse.click(rect.x + rect.width / 2, rect.y + rect.height / 2);
      await afterFrames(page, 3);
    };
    const statistics = (state) => object(state, "SwitchStatisticsLabel").components.find((c) => c.type === "Text").text;
    const debugLines = (state) => state.log.lines.filter((line) => line.text.startsWith("Debug drawing"));
    try {
      await openGame(page, server.address);
      await click("ButtonOptions");
      let state = await waitForState(page, (s) => object(s, "SwitchStatistics"), "the options screen");
      for (const [name, shown] of [
        ["SwitchAdverts", true],
        ["SwitchFullscreen", true],
        ["SwitchStatistics", true],
        ["SwitchWindowSize", false],
        ["SwitchVsync", false],
      ]) {
        assert.equal(object(state, name)?.active, shown, `${name} ${shown ? "shown" : "hidden"} in a page`);
      }
      assert.equal(statistics(state), "FRAME STATS: OFF");

      await click("SwitchStatistics");
      state = await dumpState(page);
      assert.equal(statistics(state), "FRAME STATS: ON");
      assert.equal(state.settings["desktop.statistics"]?.value, 1, "stored as the desktop stores it");
      // F3 turns off what the row turned on, and the row then reads that: one switch, not two.
      await page.keyboard.press("F3");
      await afterFrames(page, 3);
      state = await dumpState(page);
      assert.deepEqual(
        debugLines(state).map((line) => line.text),
        ["Debug drawing off"],
      );
      assert.equal(state.settings["desktop.statistics"], undefined);
      await click("SwitchStatistics");
      assert.equal(statistics(await dumpState(page)), "FRAME STATS: ON");
      await page.keyboard.press("F3");
      await afterFrames(page, 3);
      assert.deepEqual(
        debugLines(await dumpState(page)).map((line) => line.text),
        ["Debug drawing off", "Debug drawing off"],
      );
      // Headless, whether the browser grants it is not the game's to check; the press must not fail.
      await click("SwitchFullscreen");
      assert.deepEqual(problems, []);
    } finally {
      await closeTab();
    }
  });

  test("a recording saved from the page replays headless to the same state", async () => {
    const { page, problems } = await tab(desktop);
    const folder = mkdtempSync(join(tmpdir(), "lanefire-web-"));
    try {
      await openGame(page, server.address, "seed=7");
      for (let presses = 0; presses < 10 && (await dumpState(page)).selected !== "ButtonPlay"; ++presses) {
        await page.keyboard.press("Tab");
        await afterFrames(page);
      }
      await page.keyboard.press("Enter");
      await waitForState(page, (s) => s.scene === "GameScreen", "the game scene");
      for (const key of ["ArrowLeft", "Space", "ArrowRight", "ArrowRight", "Space"]) {
        await afterFrames(page, 20);
        await page.keyboard.press(key);
      }
      await afterFrames(page, 30);
      // Both read between two of the page's frames, so they describe the same moment.
      const { played, recording } = await page.evaluate(() => ({
        played: window.lanefire.dumpState(),
        recording: window.lanefire.recordingText(),
      }));
      assert.ok(recording, "the page keeps a recording");
      writeFileSync(join(folder, "played.json"), recording);
      // The headless game of the same build, under node on the real file system.
      execFileSync(
        process.execPath,
        [
          join(pageFolder, "lanefire.js"),
          "--headless",
          "--data",
          join(pageFolder, "../../data"),
          "--settings",
          join(folder, "replay.sqlite3"),
          "--seed",
          "7",
          "--frames",
          String(played.frame),
          "--input",
          join(folder, "played.json"),
          "--dump-state",
          join(folder, "replay.json"),
        ],
        { stdio: "pipe" },
      );
      const replayed = JSON.parse(readFileSync(join(folder, "replay.json"), "utf8"));
      for (const part of ["scene", "frame", "time", "objects", "selected", "settings", "toasts"]) {
        assert.deepEqual(replayed[part], played[part], part);
      }
      assert.deepEqual(problems, []);
    } finally {
      rmSync(folder, { recursive: true, force: true });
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
      // The store's writes reach the browser's storage a moment after the game has them.
      await page.evaluate(() => window.lanefire.settingsSaved());
      await page.reload({ waitUntil: "load" });
      const reloaded = await waitForState(page, (s) => s.frame >= 2, "the game after the reload");
      assert.equal(reloaded.settings.usr_curr_level?.value, level + 1);
      assert.deepEqual(problems, []);
    } finally {
      await closeTab();
    }
  });

  test("the simulated banner goes up as on the desktop, and ads=off keeps it down", async () => {
    for (const [query, shown] of [
      ["scene=GameScreen", true],
      ["scene=GameScreen&ads=off", false],
    ]) {
      const { page, problems } = await tab(desktop);
      try {
        await openGame(page, server.address, query);
        // The game asks for the banner at its first poll after the service's set-up, which in real frame
        // times may be a poll later than in the headless game's: the answer is read once it has asked.
        const state = await waitForState(
          page,
          (s) => s.ads.requests.some((r) => r.operation === "show banner"),
          "the game asking for its banner",
        );
        assert.equal(Boolean(state.ads.banner?.visible), shown, `the banner with ?${query}`);
        assert.deepEqual(problems, []);
      } finally {
        await closeTab();
      }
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
        await afterFrames(page);
        const resized = await page.evaluate(() => {
          const c = document.getElementById("canvas");
          return { width: c.width, height: c.height };
        });
        assert.deepEqual(resized, { width, height }, "the drawing buffer follows the window");
        assert.ok(await rectOf(page, "ButtonPlay"), `PLAY is on the screen at ${width}×${height}`);
      }
    } finally {
      await closeTab();
    }
  });
});
