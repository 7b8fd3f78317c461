// The web page against the desktop's headless game: the same scripts, played by the native `ski`
// in a game folder and by the page in headless Chromium, must give the same snaps, the same
// speaker recording and the same exit status, byte for byte; the page's records must survive a
// reload; played without a script, the page must take the browser's keys, and a second tab must
// start no game beside it. Usage: node page_test.mjs SITE_DIR PROGRAM_DIR DATA_DIR WORK_DIR SCRIPTS_DIR
import {spawnSync, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {chromium} from 'playwright-core';

const [siteDir, programDir, dataDir, workDir, scriptsDir] = process.argv.slice(2);
const kSessionLimitMs = 600000;  // a busy machine is slow, never wrong
// An old records file, beaten by the first visit, so that the second shows what was kept.
const kOldRecords = ' 5 \r\nOLD\r\n 2 \r\nOLD\r\nOLD\r\n 1 \r\n';
const visits = [
  {script: 'first-visit.txt', audio: 'first.wav'},
  {script: 'second-visit.txt', audio: 'second.wav'},
];

function findChromium() {
  if (process.env.FROST_CHROMIUM) return process.env.FROST_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (found.status === 0) return found.stdout.trim();
  }
  return null;
}

function snapsOf(scriptText) {
  return [...scriptText.matchAll(/^\s*\d+\s+snap\s+(\S+)\s*$/gm)].map((m) => m[1]);
}

// The native run: a game folder with the data files and the old records, the scripts one after
// the other in it.
function runNative(folder) {
  fs.rmSync(folder, {recursive: true, force: true});
  fs.mkdirSync(folder, {recursive: true});
  for (const name of fs.readdirSync(dataDir)) fs.copyFileSync(path.join(dataDir, name), path.join(folder, name));
  fs.writeFileSync(path.join(folder, 'SKAvrn.002'), kOldRecords, 'latin1');
  return visits.map((visit) => {
    fs.copyFileSync(path.join(scriptsDir, visit.script), path.join(folder, visit.script));
    const run = spawnSync(path.join(programDir, 'ski'), [], {
      cwd: folder,
      env: {...process.env, SKI_HEADLESS: '1', SKI_SCRIPT: visit.script, SKI_AUDIO: visit.audio},
      encoding: 'utf8',
      timeout: kSessionLimitMs,
    });
    return {status: run.status, stdout: run.stdout};
  });
}

function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    const name = path.join(folder, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    if (!name.startsWith(folder) || !fs.existsSync(name) || fs.statSync(name).isDirectory()) {
      const index = path.join(name, 'index.html');
      if (!fs.existsSync(index)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': 'text/html'});
      response.end(fs.readFileSync(index));
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
    response.end(fs.readFileSync(name));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function visitPage(page, url, visit, log) {
  const scriptText = fs.readFileSync(path.join(scriptsDir, visit.script), 'utf8');
  const query = new URLSearchParams({script: scriptText, audio: visit.audio});
  await page.goto(`${url}?${query}`);
  await page.waitForFunction(() => window.Module && Module.frostPage && Module.frostPage.finished === true, null,
                             {timeout: kSessionLimitMs, polling: 100});
  const names = [...snapsOf(scriptText), visit.audio];
  const files = await page.evaluate((wanted) => {
    const out = {};
    for (const name of wanted) {
      try {
        out[name] = btoa(Array.from(Module.frostPage.sessionFile(name), (b) => String.fromCharCode(b)).join(''));
      } catch (e) {
        out[name] = null;
      }
    }
    return out;
  }, names);
  const status = await page.evaluate(() => Module.frostPage.status);
  log.push(`${visit.script}: the page ended with status ${status}`);
  return {status, files};
}

async function main() {
  const browserPath = findChromium();
  if (browserPath === null) {
    console.log('no chromium on PATH (nor FROST_CHROMIUM): the web page is not tested here');
    process.exit(77);
  }
  const nativeFolder = path.join(workDir, 'native');
  const native = runNative(nativeFolder);

  const server = await serve(path.resolve(siteDir));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = path.join(workDir, 'chromium-profile');
  fs.rmSync(profile, {recursive: true, force: true});
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath,
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  const failures = [];
  const log = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (error) => failures.push(`the page failed: ${error.message}`));
    // The old records into the page's stored game folder, as a player of long ago left them.
    await page.goto(`${url}?${new URLSearchParams({script: '0 quit\n'})}`);
    await page.waitForFunction(() => window.Module && Module.frostPage && Module.frostPage.finished === true, null,
                               {timeout: kSessionLimitMs, polling: 100});
    await page.evaluate((records) => Module.frostPage.storeGameFile('SKAvrn.002', records), kOldRecords);
    await page.waitForFunction(() => Module.frostPage.stored === true, null, {timeout: kSessionLimitMs});

    for (let i = 0; i < visits.length; ++i) {
      const web = await visitPage(page, url, visits[i], log);
      if (web.status !== native[i].status)
        failures.push(`${visits[i].script}: status ${web.status} in the page, ${native[i].status} natively`);
      for (const [name, data] of Object.entries(web.files)) {
        const nativeFile = path.join(nativeFolder, name);
        if (data === null) {
          failures.push(`${name}: the page did not write it`);
          continue;
        }
        const bytes = Buffer.from(data, 'base64');
        fs.writeFileSync(path.join(workDir, `web-${name}`), bytes);
        if (!fs.existsSync(nativeFile)) failures.push(`${name}: the native run did not write it`);
        else if (!bytes.equals(fs.readFileSync(nativeFile)))
          failures.push(`${name}: the page's ${bytes.length} bytes differ from the native ${fs.statSync(nativeFile).size}`);
        else log.push(`${name}: ${bytes.length} bytes, the same`);
      }
    }

    // Played, without a script: the intro pictures pass at the clock's pace, the keys come from
    // the browser's keyboard events, and QUIT at the name prompt ends the game at once.
    await page.goto(url);
    await page.waitForFunction(() => {
      const p = window.Module && Module.frostPage;
      if (!p || !p.screenSize || p.screenSize()[0] !== 640) return false;
      const grey = p.pixelAt(5, 5);
      const field = p.pixelAt(300, 160);
      return grey.join() === '170,170,170' && field.join() === '0,0,0';
    }, null, {timeout: kSessionLimitMs, polling: 100});

    // A second tab while this game runs: it says so and starts no game, and the stored folder
    // keeps what the first tab's game has.
    const second = await context.newPage();
    second.on('pageerror', (error) => failures.push(`the second tab failed: ${error.message}`));
    await second.goto(`${url}?${new URLSearchParams({script: '0 key Q\n0 key U\n0 key I\n0 key T\n0 key Enter\n'})}`);
    await second.waitForFunction(() => window.Module && Module.frostPage && Module.frostPage.finished === true, null,
                                 {timeout: kSessionLimitMs, polling: 100});
    const busy = await second.evaluate(() => [Module.frostPage.status, document.getElementById('status').textContent]);
    if (busy[0] !== 1 || !busy[1].includes('already running in another tab'))
      failures.push(`second tab: status ${busy[0]}, "${busy[1]}"`);
    else log.push('second tab: it said a game is already running and ended with status 1');
    await second.close();

    await page.keyboard.type('QUIT');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => Module.frostPage.finished === true, null, {timeout: kSessionLimitMs, polling: 100});
    const played = await page.evaluate(() => Module.frostPage.status);
    if (played !== 0) failures.push(`played: QUIT at the name prompt ended with status ${played}`);
    else log.push('played: the name prompt came at the clock\'s pace and QUIT typed there ended the game');
  } finally {
    await context.close();
    server.close();
  }
  console.log(log.join('\n'));
  if (failures.length > 0) {
    console.log(`FAILED:\n${failures.join('\n')}`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.log(`FAILED: ${error.stack || error}`);
  process.exit(1);
});
