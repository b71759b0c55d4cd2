// Timing inside the page, as the vendor meets it: from the input event (a click, a keystroke) to the frame that
// first shows the result. The driver's own round trips (tens of ms each on 2 shared cores) stay outside it.

/**
 * Arms the page: the next event of `type` on the document (capture phase; for "keydown" optionally only `key`)
 * marks the start.
 */
export async function armStart(page, type, key = null) {
  await page.evaluate(
    ([t, k]) => {
      window.__benchStart = null;
      const mark = (e) => {
        if (k && e.key !== k) return;
        window.__benchStart ??= performance.now();
        document.removeEventListener(t, mark, true);
      };
      document.addEventListener(t, mark, true);
    },
    [type, key],
  );
}

/**
 * Waits until the page shows `want` and returns the milliseconds from the armed event to the frame that first shows
 * it (checked in every animation frame, so that frame is the one painted next). `want`: `sel`, the elements looked
 * at; `every`, a text (lower case) each of them (or its `within` part) must hold; `min`, how many at least (1);
 * `fresh`, not the ones shown when the wait began. Start it before the action and await it after.
 */
export async function drawnAfter(page, want) {
  return page.evaluate(
    (w) =>
      new Promise((resolve, reject) => {
        const limit = performance.now() + 60000;
        // `fresh`: the elements shown now do not count (a branch switch draws new ones).
        if (w.fresh) for (const el of document.querySelectorAll(w.sel)) el.dataset.benchOld = '1';
        const holds = () => {
          const found = [...document.querySelectorAll(w.sel)];
          if (found.length < (w.min ?? 1)) return false;
          if (w.fresh && found[0].dataset.benchOld) return false;
          if (w.every === undefined) return true;
          return found.every((el) => ((w.within ? el.querySelector(w.within) : el)?.textContent ?? '').toLowerCase().includes(w.every));
        };
        const check = () => {
          if (holds()) return resolve(performance.now() - window.__benchStart);
          if (performance.now() > limit) return reject(new Error(`not shown: ${JSON.stringify(w)}`));
          requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      }),
    want,
  );
}
