const esc = (s: string) => s.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!);

/** No scripts, no outside resources, never framed; the form posts back to this origin only. */
export const BRIDGE_PAGE_CSP = "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

const shell = (title: string, inner: string) => `<!doctype html>
<html lang="tr"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>${esc(title)}</title>
<style>
body{font-family:system-ui,sans-serif;background:#f4f4f5;margin:0;display:flex;min-height:100vh;align-items:center;justify-content:center}
main{background:#fff;border-radius:12px;box-shadow:0 2px 12px #0001;padding:32px;width:340px}
h1{font-size:20px;margin:0 0 16px}label{display:block;font-size:13px;margin:12px 0 4px}
input{width:100%;box-sizing:border-box;padding:10px;border:1px solid #d4d4d8;border-radius:8px;font-size:14px}
button{width:100%;margin-top:16px;padding:10px;border:0;border-radius:8px;font-size:14px;cursor:pointer;background:#16a34a;color:#fff}
.google{background:#2563eb}.err{color:#dc2626;font-size:13px;margin:8px 0 0}.muted{color:#71717a;font-size:13px}
hr{border:0;border-top:1px solid #e4e4e7;margin:20px 0}
</style></head><body><main>${inner}</main></body></html>`;

export function bridgeFormPage(bridgeId: string, opts: { error?: string; email?: string; google: boolean }): string {
  const hidden = `<input type="hidden" name="bridgeId" value="${esc(bridgeId)}">`;
  const google = opts.google
    ? `<hr><form method="post" action="/auth/desktop-bridge">${hidden}<input type="hidden" name="provider" value="google">
<button class="google" type="submit" id="google">Google ile devam et</button>
<p class="muted">Demo sunucusu: Google düğmesi demo esnaf hesabıyla giriş yapar.</p></form>`
    : '';
  return shell(
    'Quelto — Giriş',
    `<h1>Quelto hesabınızla giriş yapın</h1>
<p class="muted">Giriş yaptıktan sonra masaüstü uygulaması otomatik olarak bağlanır.</p>
<form method="post" action="/auth/desktop-bridge">${hidden}<input type="hidden" name="provider" value="password">
<label for="email">E-posta</label><input id="email" name="email" type="email" autocomplete="username" required value="${esc(opts.email ?? '')}">
<label for="password">Şifre</label><input id="password" name="password" type="password" autocomplete="current-password" required>
${opts.error ? `<p class="err" role="alert">${esc(opts.error)}</p>` : ''}
<button type="submit" id="submit">Giriş Yap</button></form>${google}`,
  );
}

export const bridgeDonePage = (name: string) =>
  shell(
    'Quelto — Giriş tamamlandı',
    `<h1>Giriş tamamlandı</h1><p id="done">${esc(name)}, masaüstü uygulamasına dönebilirsiniz. Bu pencereyi kapatabilirsiniz.</p>`,
  );

export const bridgeErrorPage = (message: string) =>
  shell('Quelto — Giriş', `<h1>Giriş yapılamadı</h1><p class="err" role="alert">${esc(message)}</p>`);
