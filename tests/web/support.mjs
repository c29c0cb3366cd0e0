// What the browser tests share: a loopback server for the built page, Debian's Chromium driven through its
// DevTools protocol, and reads of the game's state through the page's own hooks (window.lanefire).
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, join, normalize, resolve, sep } from "node:path";
import puppeteer from "puppeteer-core";

const here = new URL(".", import.meta.url).pathname;
export const pageFolder = resolve(process.env.LANEFIRE_WEB_BUILD ?? join(here, "../../build/web"));
const chromium = process.env.LANEFIRE_CHROMIUM ?? "/usr/bin/chromium";

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".svg": "image/svg+xml",
};

// Serves the page's folder on 127.0.0.1 and counts the bytes it sends, so a test can tell the whole download.
export async function startServer() {
  let bytesSent = 0;
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = normalize(join(pageFolder, path === "/" ? "index.html" : path));
    let size = -1;
    if (file.startsWith(pageFolder + sep)) {
      try {
        const stat = statSync(file);
        if (stat.isFile()) size = stat.size;
      } catch {
        size = -1;
      }
    }
    if (size < 0) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      "Content-Type": contentTypes[extname(file)] ?? "application/octet-stream",
      "Content-Length": size,
      "Cache-Control": "no-store",
    });
    bytesSent += size;
    createReadStream(file).pipe(response);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    address: `http://127.0.0.1:${server.address().port}/`,
    bytesSent: () => bytesSent,
    close: () => new Promise((done) => server.close(done)),
  };
}

// Headless Chromium with its software renderer: CI machines have no GPU.
export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [
      "--no-sandbox",
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--autoplay-policy=no-user-gesture-required",
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
    ],
  });
}

export const phone = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
export const desktop = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// A new tab at `viewport` that records every console error and uncaught exception of the page.
export async function openTab(browser, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  return { page, problems };
}

// The game's --dump-state JSON, or null until the game has started.
export async function dumpState(page) {
  return page.evaluate(() => {
    try {
      return window.lanefire.dumpState();
    } catch {
      return null;
    }
  });
}

// Polls the dump until `test(state)` holds; fails with the last state's scene and frame after `seconds`.
export async function waitForState(page, test, what, seconds = 20) {
  const deadline = Date.now() + seconds * 1000;
  let state = null;
  for (;;) {
    state = await dumpState(page);
    if (state && test(state)) return state;
    if (Date.now() > deadline) {
      const seen = state ? `scene ${state.scene}, frame ${state.frame}` : "no game";
      throw new Error(`waited ${seconds} s for ${what}; last seen: ${seen}`);
    }
    await new Promise((done) => setTimeout(done, 50));
  }
}

// Returns once the game has run `count` more frames.
export async function afterFrames(page, count = 2) {
  const start = await page.evaluate(() => window.lanefire.frames());
  await page.waitForFunction((from, more) => window.lanefire.frames() >= from + more, { polling: "raf" }, start, count);
}

export async function openGame(page, address, query = "") {
  await page.goto(address + (query ? `?${query}` : ""), { waitUntil: "load" });
  return waitForState(page, (state) => state.frame >= 2, "the game's first frames");
}

export function object(state, name) {
  return state.objects.find((candidate) => candidate.name === name);
}

// Where a control of the interface is on the page, in CSS pixels, or null while it is not shown.
export async function rectOf(page, name) {
  return page.evaluate((wanted) => window.lanefire.rectOf(wanted), name);
}

export async function tap(page, name) {
  const rect = await rectOf(page, name);
  if (!rect) throw new Error(`${name} is not on the screen`);
  await page.touchscreen.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// How much of a screenshot differs from its most common colour, and how many colours it has: a blank or
// single-coloured canvas has nearly nothing off its background.
export async function pictureSpread(page) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const colour = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      counts.set(colour, (counts.get(colour) ?? 0) + 1);
    }
    const total = pixels.length / 4;
    const commonest = Math.max(...counts.values());
    return { offBackground: 1 - commonest / total, colours: counts.size };
  }, png);
}
