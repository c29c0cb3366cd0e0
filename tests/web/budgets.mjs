// The page's budgets, measured in headless Chromium with its software renderer and printed as one JSON
// line: how long after the page starts loading the first frame is done, the frame rate at 1280×720 in the
// game scene with the bot playing, and the whole download. Figures, not a test: a busy machine is slower.
//   node budgets.mjs [--seconds=N]
import { desktop, launchBrowser, openTab, startServer } from "./support.mjs";

const seconds = Number(process.argv.find((a) => a.startsWith("--seconds="))?.slice(10) ?? 10);

const server = await startServer();
const browser = await launchBrowser();
try {
  const { page, problems } = await openTab(browser, desktop);
  await page.goto(`${server.address}?autoplay&scene=GameScreen`, { waitUntil: "domcontentloaded" });
  // Milliseconds since the navigation started, in the page's own clock.
  await page.waitForFunction(() => window.lanefire?.frames?.() >= 1, { polling: "raf", timeout: 30000 });
  const firstFrameMs = await page.evaluate(() => window.lanefire.firstFrameMs);
  const downloadBytes = server.bytesSent();
  // Let the start settle, then count frames over the measured span by the page's clock.
  await new Promise((done) => setTimeout(done, 2000));
  const begin = await page.evaluate(() => ({ frames: window.lanefire.frames(), at: performance.now() }));
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const end = await page.evaluate(() => ({ frames: window.lanefire.frames(), at: performance.now() }));
  const fps = ((end.frames - begin.frames) * 1000) / (end.at - begin.at);
  console.log(
    JSON.stringify({
      firstFrameMs: Math.round(firstFrameMs),
      fps: Number(fps.toFixed(1)),
      seconds,
      downloadBytes,
      downloadMiB: Number((downloadBytes / 1048576).toFixed(2)),
      problems,
    }),
  );
} finally {
  await browser.close();
  await server.close();
}
