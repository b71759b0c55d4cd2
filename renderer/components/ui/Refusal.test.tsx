import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import api from '@/lib/api';
import { useAppStore } from '@/store/appStore';
import { sendJson, startServer, type TestServer } from '@/test/httpServer';
import { REFUSED_FALLBACK, RefusalNotice, UNREACHABLE_FALLBACK, refusalText, useRefusal } from './Refusal';

let server: TestServer;
beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/busy') return sendJson(res, 409, { error: 'Sürücü başka bir yolculukta' });
    if (path === '/api/blank') return sendJson(res, 400, { error: '  ' });
    if (path === '/api/plain') {
      res.writeHead(500, { 'Content-Type': 'text/plain' });
      res.end('boom');
      return;
    }
    if (path === '/api/ok') return sendJson(res, 200, { ok: true });
    sendJson(res, 404, {});
  });
});
afterAll(() => server.close());
afterEach(() => {
  cleanup();
  useAppStore.setState({ language: 'tr' });
});

describe('refusalText', () => {
  const answered = (data: unknown) => ({ response: { status: 400, data } });
  it.each([
    ['the server text', answered({ error: 'Kupon kodu zaten var' }), 'tr', undefined, 'Kupon kodu zaten var'],
    ['the server text over the fallback', answered({ error: 'Kupon kodu zaten var' }), 'en', 'Own', 'Kupon kodu zaten var'],
    ['a blank server text: the page fallback', answered({ error: '   ' }), 'tr', 'Kampanya kaydedilemedi.', 'Kampanya kaydedilemedi.'],
    ['no body: the general refusal text', answered(undefined), 'tr', undefined, REFUSED_FALLBACK.tr],
    ['a text body: the general refusal, English', answered('<html>'), 'en', undefined, REFUSED_FALLBACK.en],
    ['Azerbaijani reads the English text', answered({}), 'az', '', REFUSED_FALLBACK.en],
    ['no answer at all: unreachable, not the page fallback', new Error('Network Error'), 'tr', 'Kaydedilemedi', UNREACHABLE_FALLBACK.tr],
    ['a thrown nothing', undefined, 'en', undefined, UNREACHABLE_FALLBACK.en],
  ])('%s', (_name, error, language, fallback, expected) => {
    expect(refusalText(error, language, fallback)).toBe(expected);
  });
});

/** A small form as a page would build it: a field, a write, success only when it went through. */
function Probe({ path }: { path: string }) {
  const refusal = useRefusal('Kaydedilemedi.');
  const [open, setOpen] = useState(true);
  const [name, setName] = useState('');
  const [saved, setSaved] = useState(0);
  const save = async () => {
    const ok = await refusal.run(() => api.post(path, { name }));
    if (ok) {
      setSaved((n) => n + 1);
      setOpen(false);
    }
  };
  if (!open) return <p>kapalı {saved}</p>;
  return (
    <form
      onSubmit={(e) => {
        e.preventDefault();
        void save();
      }}
    >
      <input aria-label="Ad" value={name} onChange={(e) => setName(e.target.value)} />
      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} />
      <button type="submit">Kaydet</button>
    </form>
  );
}

describe('useRefusal with RefusalNotice', () => {
  it.each([
    ['/api/busy', 'Sürücü başka bir yolculukta'],
    ['/api/blank', 'Kaydedilemedi.'],
    ['/api/plain', 'Kaydedilemedi.'],
  ])('a refusal from %s shows "%s" and keeps the form with what was typed', async (path, text) => {
    useAppStore.setState({ apiBaseUrl: server.url, token: 't' });
    render(<Probe path={path} />);
    fireEvent.change(screen.getByLabelText('Ad'), { target: { value: 'Çay' } });
    fireEvent.click(screen.getByText('Kaydet'));
    expect((await screen.findByRole('alert')).textContent).toBe(text);
    expect((screen.getByLabelText('Ad') as HTMLInputElement).value).toBe('Çay');
    expect(screen.queryByText(/kapalı/)).toBeNull();
    // Dismissed, it goes; a second try starts clean and succeeds only when the server agrees.
    fireEvent.click(screen.getByLabelText('Kapat'));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a write that goes through reports success and shows no refusal', async () => {
    useAppStore.setState({ apiBaseUrl: server.url, token: 't' });
    render(<Probe path="/api/ok" />);
    fireEvent.click(screen.getByText('Kaydet'));
    expect(await screen.findByText('kapalı 1')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('an unreachable server is told apart from a refusal', async () => {
    useAppStore.setState({ apiBaseUrl: 'http://127.0.0.1:9', token: 't', language: 'en' });
    render(<Probe path="/api/ok" />);
    fireEvent.click(screen.getByText('Kaydet'));
    expect((await screen.findByRole('alert', {}, { timeout: 10000 })).textContent).toBe(UNREACHABLE_FALLBACK.en);
  });

  it('the notice draws nothing without a message', () => {
    const { container } = render(<RefusalNotice message="" />);
    expect(container.innerHTML).toBe('');
  });
});
