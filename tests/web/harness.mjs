// What both browser tests share: their checks and figures, and waiting on the page.
export const results = [];
export const figures = {};

export function check(name, ok, detail = '') {
  results.push({ name, ok: !!ok, detail });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' - ' + detail : ''}`);
  return !!ok;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// True once `fn` answers true; false (with a line saying what) after `timeoutMs`.
export async function waitFor(fn, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await fn()) return true;
    await sleep(100);
  }
  console.log(`  (gave up waiting for ${what} after ${timeoutMs / 1000} s)`);
  return false;
}

export const hasLine = (log, text) => log.lines.some((l) => l.includes(text));
