// Drives Debian's Chromium, headless, through a course package: the
// catalogue page, the chapter player and the phone view, served over HTTP on
// 127.0.0.1 by a small file server of this script (with byte ranges, as the
// viewer serves them, so the browser can seek in the recordings).
//
//   node course-player.mjs <sample.json> [origin]
//
// With an origin (the address of a running course viewer), the pages are
// taken from there instead of the script's own file server.
//
// sample.json describes the course the calling test built: the served root
// (the course's parent folder), the course folder's name, the course name,
// the chapters in order ({folder, title}), the first chapter's slides
// ({title, seconds}), the media length and a folder for screenshots.
// Optional, for a recording instead of the built sample: screenSize and
// cameraSize ([width, height]; 960x540 and 320x240), pictureWidths (the
// slide pictures' widths; every entry but the last 200), seekSeconds (where
// "#0_<seconds>" starts the chapter; 125), clickSeconds (the slide the
// tests click; 70) and chapterChoices (the player's chapter menu; every
// chapter's folder, none for a single-chapter course).
// Exits 0 when every check passed.

import { chromium } from "playwright-core";

import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const sample = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const screenSize = sample.screenSize || [960, 540];
const cameraSize = sample.cameraSize || [320, 240];
const pictureWidths = sample.pictureWidths || Array(sample.slides.length - 1).fill(200);
const seekSeconds = sample.seekSeconds ?? 125;
const clickSeconds = sample.clickSeconds ?? 70;
const chapterChoices = sample.chapterChoices || sample.chapters.map((chapter) => chapter.folder);
// The entry shown at a time: the last one that starts at or before it.
const slideAt = (seconds) => sample.slides.filter((slide) => slide.seconds <= seconds).pop();
const STEP_TIMEOUT_MS = 20000;

const CONTENT_TYPES = {
    ".htm": "text/html", // no charset: the page's own meta tag (gb2312) decides
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".xml": "application/xml",
    ".mp4": "video/mp4",
    ".jpg": "image/jpeg",
    ".png": "image/png",
};

// Serves files below root only; answers Range requests with 206.
function startServer(root) {
    const rootPath = fs.realpathSync(root);
    const server = http.createServer((request, response) => {
        let relative;
        try {
            relative = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        const file = path.resolve(rootPath, "." + relative);
        if (!file.startsWith(rootPath + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        const size = fs.statSync(file).size;
        const headers = {
            "Content-Type": CONTENT_TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
            "Accept-Ranges": "bytes",
            "Cache-Control": "no-cache",
        };
        const range = /^bytes=(\d*)-(\d*)$/.exec(request.headers.range || "");
        let start = 0;
        let end = size - 1;
        let status = 200;
        if (range && (range[1] !== "" || range[2] !== "")) {
            if (range[1] === "") {
                start = Math.max(0, size - Number(range[2]));
            } else {
                start = Number(range[1]);
                end = range[2] === "" ? size - 1 : Math.min(size - 1, Number(range[2]));
            }
            if (start > end || start >= size) {
                response.writeHead(416, { "Content-Range": `bytes */${size}` }).end();
                return;
            }
            status = 206;
            headers["Content-Range"] = `bytes ${start}-${end}/${size}`;
        }
        headers["Content-Length"] = String(end - start + 1);
        response.writeHead(status, headers);
        if (request.method === "HEAD") {
            response.end();
            return;
        }
        fs.createReadStream(file, { start, end }).pipe(response);
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const results = [];
async function check(name, body) {
    try {
        await body();
        results.push({ name, ok: true });
        console.log(`ok   ${name}`);
    } catch (error) {
        results.push({ name, ok: false });
        console.log(`FAIL ${name}\n     ${String(error && error.stack || error).split("\n").join("\n     ")}`);
    }
}

function near(actual, expected, tolerance, what) {
    assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not within ${tolerance} of ${expected}`);
}

const viewerOrigin = process.argv[3];
const server = viewerOrigin ? null : await startServer(sample.root);
const origin = viewerOrigin ? viewerOrigin.replace(/\/+$/, "") : `http://127.0.0.1:${server.address().port}`;
const courseUrl = `${origin}/${encodeURIComponent(sample.courseFolder)}`;
const firstChapter = sample.chapters[0].folder;
const playerUrl = `${courseUrl}/${firstChapter}/Flarebox/index.html`;

const profileParent = process.env.TAVRO_E2E_PROFILE_PARENT || os.tmpdir();
const profile = fs.mkdtempSync(path.join(profileParent, "chromium-profile-"));
const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH || "/usr/bin/chromium",
    headless: true,
    args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
    ],
    viewport: { width: 1366, height: 800 },
    timeout: 60000,
});
context.setDefaultTimeout(STEP_TIMEOUT_MS);

function media(page, id) {
    return page.$eval(`#${id}`, (video) => ({
        time: video.currentTime,
        paused: video.paused,
        readyState: video.readyState,
        width: video.videoWidth,
        height: video.videoHeight,
        duration: video.duration,
        error: video.error ? video.error.code : 0,
    }));
}

// Both recordings read in one go, so that their clocks are compared at one moment.
function bothMedia(page) {
    return page.evaluate(() => {
        const read = (video) => ({ time: video.currentTime, paused: video.paused });
        return { screen: read(document.getElementById("screen")), camera: read(document.getElementById("camera")) };
    });
}

try {
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (error) => console.log(`page error: ${error.message}`));

    await check("the catalogue lists the chapters in order, in GBK, and links each to its player", async () => {
        await page.goto(`${courseUrl}/index.htm`);
        assert.equal(await page.evaluate(() => document.characterSet), "GBK");
        assert.equal(await page.textContent("h1.coursetitle"), sample.courseName);
        const links = await page.$$eval("a.mululist", (anchors) =>
            anchors.map((anchor) => ({ title: anchor.textContent, href: anchor.getAttribute("href") })));
        assert.deepEqual(links, sample.chapters.map((chapter) => ({ title: chapter.title, href: `${chapter.folder}/Flarebox/index.html` })));
        const pictures = await page.evaluate(() => Promise.all(["t.jpg", "m_07.png", "m_03.png"].map((name) =>
            fetch(`model/images/${name}`).then((response) => response.status))));
        assert.deepEqual(pictures, [200, 200, 200], "the pictures the style sheet names");
        await page.screenshot({ path: path.join(sample.screenshots, "catalogue.png") });
    });

    await check("a chapter link opens the player with both recordings and the slide list", async () => {
        await Promise.all([page.waitForURL(playerUrl), page.click("a.mululist >> nth=0")]);
        await page.waitForFunction(() => ["screen", "camera"].every((id) => document.getElementById(id).readyState >= 2));
        const screen = await media(page, "screen");
        const camera = await media(page, "camera");
        assert.deepEqual([screen.width, screen.height, screen.error], [...screenSize, 0]);
        assert.deepEqual([camera.width, camera.height, camera.error], [...cameraSize, 0]);
        near(screen.duration, sample.mediaSeconds, 1, "screen duration");
        await page.waitForSelector(".slide");
        const slides = await page.$$eval(".slide", (items) => items.map((item) => ({
            title: item.querySelector(".slide-title").textContent,
            seconds: Number(item.getAttribute("data-seconds")),
        })));
        assert.deepEqual(slides, sample.slides);
        assert.equal(await page.textContent("#title"), sample.chapters[0].title);
        await page.waitForFunction(() => [...document.querySelectorAll(".slide-thumb img")].every((img) => img.complete));
        const pictures = await page.$$eval(".slide-thumb img", (images) => images.map((img) => img.naturalWidth));
        assert.deepEqual(pictures, pictureWidths, "the slide pictures load");
        const choices = await page.$$eval("#chapterSelect option", (options) => options.map((option) => option.value));
        assert.deepEqual(choices, chapterChoices);
    });

    await check(`#0_${seekSeconds} starts the chapter at ${seekSeconds} s, the camera with it`, async () => {
        await page.goto(`${playerUrl}#0_${seekSeconds}`);
        await page.waitForFunction((seconds) => {
            const screen = document.getElementById("screen");
            return screen.readyState >= 2 && screen.currentTime >= seconds - 0.5;
        }, seekSeconds);
        const screen = await media(page, "screen");
        near(screen.time, seekSeconds, 2, "screen time");
        await page.waitForFunction(() => document.getElementById("camera").readyState >= 1);
        const { camera, screen: screenNow } = await bothMedia(page);
        near(camera.time, screenNow.time, 0.6, "camera follows");
        const active = await page.$eval(".slide.active .slide-title", (title) => title.textContent);
        assert.equal(active, slideAt(seekSeconds).title);
    });

    await check("a click on a slide seeks the screen to its time and plays both in step", async () => {
        const target = sample.slides.find((slide) => slide.seconds === clickSeconds);
        await page.click(`.slide[data-seconds="${target.seconds}"]`);
        await page.waitForFunction((seconds) => {
            const screen = document.getElementById("screen");
            return Math.abs(screen.currentTime - seconds) < 3 && !screen.seeking;
        }, target.seconds);
        near((await media(page, "screen")).time, target.seconds, 3, "screen time after the click");
        assert.equal(await page.$eval(".slide.active .slide-title", (title) => title.textContent), target.title);
        // It plays: both clocks move on together.
        await page.waitForFunction((seconds) => document.getElementById("screen").currentTime > seconds + 1.5, target.seconds);
        const { screen, camera } = await bothMedia(page);
        assert.equal(screen.paused, false);
        assert.equal(camera.paused, false);
        near(camera.time, screen.time, 0.6, "camera in step with the screen");
        await page.click("#playButton");
        await page.waitForFunction(() => document.getElementById("camera").paused && document.getElementById("screen").paused);
        await page.mouse.move(0, 0);
        await page.waitForTimeout(400); // the play button's fade-in
        await page.screenshot({ path: path.join(sample.screenshots, "player.png") });
    });

    await check("a phone is sent from the catalogue to the first chapter's phone view", async () => {
        const phone = await context.newPage();
        const session = await context.newCDPSession(phone);
        await session.send("Emulation.setUserAgentOverride", {
            userAgent: "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1",
        });
        await phone.setViewportSize({ width: 390, height: 844 });
        await Promise.all([
            phone.waitForURL(`${courseUrl}/${firstChapter}/Flarebox/Slides/index.html`),
            phone.goto(`${courseUrl}/index.htm`),
        ]);
        await phone.waitForSelector(".slide");
        const titles = await phone.$$eval(".slide-title", (items) => items.map((item) => item.textContent));
        assert.deepEqual(titles, sample.slides.map((slide) => slide.title));
        await phone.waitForFunction(() => document.getElementById("screen").readyState >= 1);
        await phone.click(`.slide[data-seconds="${clickSeconds}"]`);
        await phone.waitForFunction(
            (seconds) => Math.abs(document.getElementById("screen").currentTime - seconds) < 3, clickSeconds);
        await phone.screenshot({ path: path.join(sample.screenshots, "phone.png") });
        await phone.close();
    });
} finally {
    await context.close();
    server?.close();
    fs.rmSync(profile, { recursive: true, force: true });
}

const failed = results.filter((result) => !result.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
