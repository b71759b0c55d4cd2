import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { BrandLoader, FullScreenLoader, PageLoader, tintMatrix } from './BrandLoader';
import { EmptyState } from './EmptyState';
import { LanguageMenu } from './LanguageMenu';
import { Logo } from './Logo';
import { ModalOverlay, modalStackState } from './ModalOverlay';
import { StatCard } from './StatCard';
import { StatusBadge } from './StatusBadge';
import { UnsavedChangesDialog, useUnsavedChangesStore } from './unsavedChanges';
import { useConfirmDialog } from './useConfirmDialog';
import { useAppStore } from '@/store/appStore';

const escape = () => act(() => void fireEvent.keyDown(document, { key: 'Escape' }));

afterEach(() => {
  cleanup();
  useUnsavedChangesStore.getState().reset();
  useAppStore.setState({ language: 'tr', theme: 'light' });
});

describe('StatusBadge', () => {
  it.each([
    ['pending', 'Bekliyor', 'badge-yellow'],
    ['confirmed', 'Onaylandı', 'badge-blue'],
    ['no_show', 'Gelmedi', 'badge-red'],
    ['refunded', 'İade Edildi', 'badge-gray'],
    ['waiting', 'waiting', 'badge-gray'],
    ['constructor', 'constructor', 'badge-gray'],
  ])('%s shows %s with %s', (status, label, style) => {
    render(<StatusBadge status={status} className="ml-2" />);
    const badge = screen.getByText(label);
    expect(badge.className).toContain('badge');
    expect(badge.className).toContain(style);
    expect(badge.className).toContain('ml-2');
  });

  it('shows the Turkish label in every language', () => {
    useAppStore.setState({ language: 'en' });
    render(<StatusBadge status="delivered" />);
    expect(screen.getByText('Teslim Edildi')).toBeTruthy();
  });
});

describe('StatCard', () => {
  it.each([
    [-3.5, '↓ 3.5%', 'text-red-500'],
    [0, '↑ 0%', 'text-success'],
    [12, '↑ 12%', 'text-success'],
  ])('a trend of %d reads %s', (value, text, colour) => {
    render(<StatCard title="Gelir" value="1.000 ₺" trend={{ value, label: 'geçen haftaya göre' }} color="red" />);
    const trend = screen.getByTestId('stat-trend');
    expect(trend.textContent).toBe(text);
    expect(trend.className).toContain(colour);
    expect(screen.getByText('geçen haftaya göre')).toBeTruthy();
    expect(screen.getByTestId('stat-value').className).toContain('text-destructive');
    expect(screen.getByRole('group', { name: 'Gelir' })).toBeTruthy();
  });

  it('without a trend shows no arrow', () => {
    render(<StatCard title="Sipariş" value={4} subtitle="bugün" />);
    expect(screen.queryByTestId('stat-trend')).toBeNull();
    expect(screen.getByText('bugün')).toBeTruthy();
  });
});

describe('ModalOverlay', () => {
  function Stack() {
    const [form, setForm] = useState(true);
    const [confirmOpen, setConfirmOpen] = useState(true);
    return (
      <>
        {form ? (
          <ModalOverlay onClose={() => setForm(false)}>
            <div>form</div>
          </ModalOverlay>
        ) : null}
        {confirmOpen ? (
          <ModalOverlay onClose={() => setConfirmOpen(false)}>
            <div>confirmation</div>
          </ModalOverlay>
        ) : null}
      </>
    );
  }

  it('Escape closes only the newest overlay, and the key listener goes with the last one', () => {
    const add = vi.spyOn(document, 'addEventListener');
    render(<Stack />);
    expect(add.mock.calls.filter(([type]) => type === 'keydown')).toHaveLength(1);
    escape();
    expect(screen.queryByText('confirmation')).toBeNull();
    expect(screen.getByText('form')).toBeTruthy();
    escape();
    expect(screen.queryByText('form')).toBeNull();
    expect(modalStackState()).toEqual({ depth: 0, listenerInstalled: false });
    add.mockRestore();
  });

  it('a backdrop click closes unless disabled; clicks inside do not reach the backdrop', () => {
    const onClose = vi.fn();
    const { rerender } = render(
      <ModalOverlay onClose={onClose}>
        <button type="button">inside</button>
      </ModalOverlay>,
    );
    fireEvent.click(screen.getByText('inside'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(1);
    rerender(
      <ModalOverlay onClose={onClose} closeOnBackdrop={false}>
        <button type="button">inside</button>
      </ModalOverlay>,
    );
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('is a dialog named by its heading; focus moves in, Tab goes round inside, and returns to the opener', () => {
    function Opener() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOpen(true)}>
            open
          </button>
          <button type="button">behind</button>
          {open ? (
            <ModalOverlay onClose={() => setOpen(false)}>
              <div>
                <h2>Siparişi İptal Et</h2>
                <button type="button">close</button>
                <textarea aria-label="reason" />
                <button type="button">İptal Et</button>
              </div>
            </ModalOverlay>
          ) : null}
        </>
      );
    }
    render(<Opener />);
    const opener = screen.getByText('open');
    opener.focus();
    fireEvent.click(opener);
    const dialog = screen.getByRole('dialog', { name: 'Siparişi İptal Et' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    // The form field takes focus before the close button.
    expect(document.activeElement).toBe(screen.getByLabelText('reason'));
    const last = screen.getByText('İptal Et');
    last.focus();
    fireEvent.keyDown(last, { key: 'Tab' });
    expect(document.activeElement).toBe(screen.getByText('close'));
    fireEvent.keyDown(document.activeElement!, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);
    escape();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('keeps a role and name the page gave; a dialog without controls takes focus itself', () => {
    render(
      <ModalOverlay onClose={() => undefined}>
        <div role="alertdialog" aria-label="Uyarı">
          <h2>Başlık</h2>
        </div>
      </ModalOverlay>,
    );
    const dialog = screen.getByRole('alertdialog', { name: 'Uyarı' });
    expect(dialog.hasAttribute('aria-labelledby')).toBe(false);
    expect(document.activeElement).toBe(dialog);
  });
});

describe('useConfirmDialog', () => {
  function setup() {
    const hook = renderHook(() => useConfirmDialog());
    const view = render(<>{hook.result.current.ConfirmDialog}</>);
    const refresh = () => view.rerender(<>{hook.result.current.ConfirmDialog}</>);
    return { hook, refresh };
  }

  it.each([
    ['the confirm button', 'confirm', true],
    ['the cancel button', 'cancel', false],
    ['Escape', 'escape', false],
    ['a backdrop click', 'backdrop', false],
  ])('%s resolves %s', async (_name, how, expected) => {
    const { hook, refresh } = setup();
    let answer!: Promise<boolean>;
    act(() => {
      answer = hook.result.current.confirm({ title: 'Silinsin mi?', description: 'Geri alınamaz.' });
    });
    refresh();
    expect(screen.getByText('Silinsin mi?')).toBeTruthy();
    if (how === 'confirm') fireEvent.click(screen.getByText('Onayla'));
    if (how === 'cancel') fireEvent.click(screen.getByText('Vazgeç'));
    if (how === 'escape') escape();
    if (how === 'backdrop') fireEvent.click(screen.getByTestId('modal-backdrop'));
    await expect(answer).resolves.toBe(expected);
    refresh();
    expect(screen.queryByText('Silinsin mi?')).toBeNull();
  });

  it('uses the given texts and the red button when destructive', () => {
    const { hook, refresh } = setup();
    act(() => void hook.result.current.confirm({ title: 'Sil', destructive: true, confirmText: 'Evet, sil', cancelText: 'Hayır' }));
    refresh();
    expect(screen.getByText('Evet, sil').className).toContain('btn-danger');
    expect(screen.getByText('Hayır')).toBeTruthy();
  });
});

describe('EmptyState', () => {
  it('shows the action button only with both a label and a handler', () => {
    const onAction = vi.fn();
    const { rerender } = render(<EmptyState title="Kayıt yok" actionLabel="Ekle" />);
    expect(screen.queryByRole('button')).toBeNull();
    rerender(<EmptyState title="Kayıt yok" description="Henüz bir şey yok" actionLabel="Ekle" onAction={onAction} compact />);
    fireEvent.click(screen.getByRole('button', { name: 'Ekle' }));
    expect(onAction).toHaveBeenCalled();
    expect(screen.getByText('Henüz bir şey yok')).toBeTruthy();
  });
});

describe('unsaved-changes guard', () => {
  it('tryAction with nothing dirty returns true and opens no dialog', () => {
    expect(useUnsavedChangesStore.getState().tryAction({ type: 'navigate', target: 'pos' })).toBe(true);
    expect(useUnsavedChangesStore.getState().dialogOpen).toBe(false);
  });

  it('a dirty page holds the action; saving runs save, closes and hands the action on', async () => {
    const order: string[] = [];
    const guard = useUnsavedChangesStore.getState();
    guard.setDirty(true);
    guard.registerCallbacks(
      async () => {
        order.push('save');
      },
      () => order.push('revert'),
      (action) => order.push(`proceed ${action.target}`),
    );
    render(<UnsavedChangesDialog />);
    act(() => void expect(useUnsavedChangesStore.getState().tryAction({ type: 'navigate', target: 'pos' })).toBe(false));
    expect(screen.getByText('Kaydedilmemiş Değişiklikler')).toBeTruthy();
    expect(screen.getByText('Bu sayfada kaydedilmemiş değişiklikleriniz var. Devam etmeden önce ne yapmak istersiniz?')).toBeTruthy();
    await act(async () => void fireEvent.click(screen.getByText('Kaydet ve Devam Et')));
    expect(order).toEqual(['save', 'proceed pos']);
    expect(useUnsavedChangesStore.getState()).toMatchObject({ isDirty: false, dialogOpen: false, pendingAction: null });
  });

  it('discarding reverts and proceeds; registering without proceed keeps the earlier one', () => {
    const order: string[] = [];
    const guard = useUnsavedChangesStore.getState();
    guard.registerCallbacks(() => undefined, () => undefined, (a) => order.push(`proceed ${a.target}`));
    guard.registerCallbacks(() => order.push('save'), () => order.push('revert'));
    guard.setDirty(true);
    guard.tryAction({ type: 'business', target: 'b2' });
    useUnsavedChangesStore.getState().confirmDiscard();
    expect(order).toEqual(['revert', 'proceed b2']);
  });

  it('Escape, the backdrop and " İptal" cancel the pending action and keep the edits', () => {
    render(<UnsavedChangesDialog />);
    for (const how of ['escape', 'backdrop', 'button']) {
      const guard = useUnsavedChangesStore.getState();
      guard.setDirty(true);
      act(() => void guard.tryAction({ type: 'navigate', target: 'pos' }));
      if (how === 'escape') escape();
      if (how === 'backdrop') fireEvent.click(screen.getByTestId('modal-backdrop'));
      if (how === 'button') fireEvent.click(screen.getByRole('button', { name: 'İptal' }));
      expect(useUnsavedChangesStore.getState()).toMatchObject({ dialogOpen: false, pendingAction: null, isDirty: true });
    }
  });

  it('shows "Kaydediliyor..." and disables the button while the save runs', async () => {
    let finish!: () => void;
    const guard = useUnsavedChangesStore.getState();
    guard.registerCallbacks(() => new Promise<void>((r) => (finish = r)), () => undefined);
    guard.setDirty(true);
    render(<UnsavedChangesDialog />);
    act(() => void guard.tryAction({ type: 'navigate' }));
    act(() => void fireEvent.click(screen.getByText('Kaydet ve Devam Et')));
    const busy = screen.getByText('Kaydediliyor...').closest('button')!;
    expect(busy.disabled).toBe(true);
    await act(async () => finish());
    expect(screen.queryByText('Kaydedilmemiş Değişiklikler')).toBeNull();
  });
});

describe('BrandLoader', () => {
  it('tints the same with or without "#", and with 4-decimal channels', () => {
    expect(tintMatrix('22c55e')).toBe(tintMatrix('#22c55e'));
    expect(tintMatrix('#22c55e')).toBe('0 0 0 0 0.1333 0 0 0 0 0.7725 0 0 0 0 0.3686 0 0 0 1 0');
    expect(tintMatrix('#fff')).toBe('0 0 0 0 1.0000 0 0 0 0 1.0000 0 0 0 0 1.0000 0 0 0 1 0');
    expect(tintMatrix('not a colour', '#000000')).toBe('0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 0 0.0000 0 0 0 1 0');
  });

  it('keeps the artwork proportion, names itself, and gives each instance its own filters', () => {
    const { container } = render(
      <>
        <BrandLoader size={100} barColor="22c55e" cycle={2} />
        <BrandLoader />
      </>,
    );
    const [first, second] = screen.getAllByRole('img', { name: 'Yükleniyor' });
    expect(first.getAttribute('height')).toBe('116');
    expect(second.getAttribute('height')).toBe(String(Math.round(1.1554054054054055 * 120)));
    expect(first.getAttribute('class')).toContain('dorid-loader');
    expect((first as unknown as SVGElement).style.getPropertyValue('--wifi-dur')).toBe('2s');
    const ids = [...container.querySelectorAll('filter')].map((f) => f.id);
    expect(new Set(ids).size).toBe(4);
    for (const row of ['dorid-loader-row1', 'dorid-loader-row2', 'dorid-loader-row3']) {
      const image = first.querySelector(`.${row}`)!;
      expect(image.getAttribute('filter')).toBe(`url(#${ids[1]})`);
    }
  });

  it('as an overlay it is a polite status layer', () => {
    render(<BrandLoader overlay label="Hazırlanıyor" />);
    const status = screen.getByRole('status');
    expect(status.className).toContain('dorid-loader-overlay');
    expect(status.getAttribute('aria-live')).toBe('polite');
    expect(within(status).getByRole('img', { name: 'Hazırlanıyor' })).toBeTruthy();
  });

  it('PageLoader and FullScreenLoader label with "Yükleniyor..." at 120 and 140', () => {
    render(
      <>
        <PageLoader />
        <FullScreenLoader />
      </>,
    );
    const [page, full] = screen.getAllByRole('img', { name: 'Yükleniyor...' });
    expect(page.getAttribute('width')).toBe('120');
    expect(full.getAttribute('width')).toBe('140');
  });
});

describe('Logo and LanguageMenu', () => {
  it('the logo follows the theme', () => {
    const { rerender } = render(<Logo size={40} />);
    expect(screen.getByAltText('Quelto').getAttribute('src')).toBe('./logo.png');
    act(() => useAppStore.setState({ theme: 'dark' }));
    rerender(<Logo size={40} />);
    expect(screen.getByAltText('Quelto').getAttribute('src')).toBe('./logo-white.png');
  });

  it('opens a list box, marks the current language, switches and closes', async () => {
    render(<LanguageMenu />);
    const button = screen.getByRole('button', { name: 'Dil seçin: TR' });
    expect(button.getAttribute('aria-haspopup')).toBe('listbox');
    expect(button.getAttribute('aria-expanded')).toBe('false');
    expect(button.textContent).toContain('TR');
    fireEvent.click(button);
    expect(button.getAttribute('aria-expanded')).toBe('true');
    const options = within(screen.getByRole('listbox')).getAllByRole('option');
    expect(options.map((o) => o.textContent)).toEqual(['TRTürkçe', 'ENEnglish', 'AZAzərbaycanca']);
    expect(options.map((o) => o.getAttribute('aria-selected'))).toEqual(['true', 'false', 'false']);
    fireEvent.click(options[1]);
    expect(screen.queryByRole('listbox')).toBeNull();
    await waitFor(() => expect(useAppStore.getState().language).toBe('en'));
    expect(screen.getByRole('button', { name: 'Select language: EN' }).textContent).toContain('EN');
  });

  it('a mouse press outside closes the list', () => {
    render(
      <>
        <p>outside</p>
        <LanguageMenu />
      </>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Dil seçin: TR' }));
    fireEvent.mouseDown(within(screen.getByRole('listbox')).getAllByRole('option')[0]);
    expect(screen.getByRole('listbox')).toBeTruthy();
    fireEvent.mouseDown(screen.getByText('outside'));
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('from the keyboard: opening focuses the current row, arrows walk, Escape closes back onto the button', () => {
    render(<LanguageMenu />);
    const button = screen.getByRole('button', { name: 'Dil seçin: TR' });
    button.focus();
    fireEvent.click(button);
    const options = within(screen.getByRole('listbox')).getAllByRole('option');
    expect(document.activeElement).toBe(options[0]);
    fireEvent.keyDown(options[0], { key: 'ArrowUp' });
    expect(document.activeElement).toBe(options[2]);
    fireEvent.keyDown(options[2], { key: 'ArrowDown' });
    expect(document.activeElement).toBe(options[0]);
    fireEvent.keyDown(options[0], { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(document.activeElement).toBe(button);
    expect(useAppStore.getState().language).toBe('tr');
  });
});
