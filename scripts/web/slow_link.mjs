// The browser build's time to its first frame over a slow link, as a phone on a poor mobile
// network sees it: headless Chromium (the machine's own, with the browser check's flags and
// DevTools client) with the DevTools protocol's network emulation (by default 1.6 Mbit/s down,
// 768 kbit/s up, 150 ms latency), a fresh browser for each visit so that nothing is cached,
// the page opened at each URL in turn, RUNS rounds; prints each visit's time from the start of
// the navigation to the game's first frame and the bytes that crossed the link, and per URL
// the medians. A figure, not a test.
//
// Usage: node slow_link.mjs URL [URL...] [--runs N] [--kbit DOWN] [--latency MS]
import { launchBrowser } from "../../tests/web/devtools.mjs";
import { median } from "./local_site.mjs";
import { kCheckArgs } from "../../tests/web/check_flags.mjs";

function usage(why) {
  console.error(`slow_link.mjs: ${why}\n` +
                "usage: node slow_link.mjs URL [URL...] [--runs N] [--kbit DOWN] [--latency MS]");
  process.exit(2);
}
const urls = [];
const opts = { runs: 3, kbit: 1600, latency: 150 };
const args = process.argv.slice(2);
while (args.length) {
  const a = args.shift();
  if (a.startsWith("--")) {
    const name = a.slice(2);
    const value = Number(args.shift());
    if (!(name in opts) || !(value > 0))
      usage(`${a} needs a number above 0 (known: --runs, --kbit, --latency)`);
    opts[name] = value;
  } else {
    try {
      urls.push(new URL(a).href);
    } catch (e) {
      usage(`"${a}" is not a URL`);
    }
  }
}
if (!urls.length) usage("no URL to open");

async function visit(url) {
  const browser = await launchBrowser({ args: kCheckArgs, viewport: { width: 390, height: 844 },
                                        deviceScaleFactor: 1, touch: true, mobile: true });
  try {
    const page = await browser.newPage();
    await page.send("Network.enable");
    await page.send("Network.setCacheDisabled", { cacheDisabled: true });
    await page.send("Network.emulateNetworkConditions", {
      offline: false, latency: opts.latency, downloadThroughput: (opts.kbit * 1000) / 8,
      uploadThroughput: (768 * 1000) / 8 });
    await page.send("Page.navigate", { url });
    const start = Date.now();
    for (;;) {
      const ms = await page.evaluate(() => (window.Module && window.Module.firstFrameMs) || 0).catch(() => 0);
      // The bytes that crossed the link (headers and bodies as sent, compressed or not).
      const bytes = () => page.evaluate(() => [...performance.getEntriesByType("navigation"),
                                               ...performance.getEntriesByType("resource")]
        .reduce((sum, e) => sum + e.transferSize, 0));
      if (ms) return { ms: Math.round(ms), bytes: await bytes() };
      if (Date.now() - start > 180000) throw new Error(`${url}: no first frame within 180 s`);
      await page.waitForTimeout(100);
    }
  } finally {
    await browser.close();
  }
}

const results = new Map(urls.map((u) => [u, []]));
for (let round = 0; round < opts.runs; ++round)
  for (const url of urls) {
    const r = await visit(url);
    results.get(url).push(r);
    console.log(JSON.stringify({ url, round, first_frame_ms: r.ms, bytes: r.bytes }));
  }
for (const [url, rs] of results)
  console.log(JSON.stringify({ url, median_first_frame_ms: median(rs.map((r) => r.ms)),
                               median_bytes: median(rs.map((r) => r.bytes)),
                               link: `${opts.kbit} kbit/s, ${opts.latency} ms` }));
