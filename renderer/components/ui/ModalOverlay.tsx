import { useEffect, useRef, type CSSProperties, type KeyboardEvent as ReactKeyboardEvent, type ReactNode } from 'react';
import { cn } from '@/lib/cn';

// One stack of close callbacks shared by every open overlay; Escape closes only the newest.
const stack: Array<() => void> = [];
let listenerInstalled = false;

function onKeyDown(event: KeyboardEvent) {
  if (event.key !== 'Escape') return;
  const top = stack[stack.length - 1];
  if (top) top();
}

function push(close: () => void) {
  stack.push(close);
  if (!listenerInstalled) {
    document.addEventListener('keydown', onKeyDown);
    listenerInstalled = true;
  }
}

function remove(close: () => void) {
  const index = stack.lastIndexOf(close);
  if (index >= 0) stack.splice(index, 1);
  if (stack.length === 0 && listenerInstalled) {
    document.removeEventListener('keydown', onKeyDown);
    listenerInstalled = false;
  }
}

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

function focusables(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (el) => !el.closest('[hidden], [inert]') && el.getAttribute('aria-hidden') !== 'true',
  );
}

let dialogIds = 0;

/** Gives the dialog box a role and a name unless the page gave its own. */
function describeDialog(dialog: HTMLElement) {
  if (!dialog.hasAttribute('role')) dialog.setAttribute('role', 'dialog');
  if (!dialog.hasAttribute('aria-modal')) dialog.setAttribute('aria-modal', 'true');
  if (dialog.hasAttribute('aria-label') || dialog.hasAttribute('aria-labelledby')) return;
  const heading = dialog.querySelector<HTMLElement>('h1, h2, h3, h4');
  if (!heading) return;
  if (!heading.id) heading.id = `modal-title-${++dialogIds}`;
  dialog.setAttribute('aria-labelledby', heading.id);
}

/** A field or control marked to take focus, else the first form field, else the first control, else the box. */
function initialFocus(box: HTMLElement, dialog: Element | null | undefined): HTMLElement | null {
  const marked = box.querySelector<HTMLElement>('[autofocus], [data-autofocus]');
  if (marked) return marked;
  const items = focusables(box);
  const field = items.find((el) => el.matches('input, select, textarea'));
  if (field ?? items[0]) return field ?? items[0];
  if (dialog instanceof HTMLElement) {
    if (!dialog.hasAttribute('tabindex')) dialog.tabIndex = -1;
    return dialog;
  }
  return null;
}

/** For tests: the number of open overlays and whether the document listener is installed. */
export function modalStackState() {
  return { depth: stack.length, listenerInstalled };
}

export interface ModalOverlayProps {
  onClose: () => void;
  align?: 'center' | 'end-mobile';
  closeOnBackdrop?: boolean;
  className?: string;
  style?: CSSProperties;
  children?: ReactNode;
}

export function ModalOverlay({ onClose, align = 'center', closeOnBackdrop = true, className, style, children }: ModalOverlayProps) {
  const latest = useRef(onClose);
  latest.current = onClose;
  const backdrop = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);

  useEffect(() => {
    push(onClose);
    return () => remove(onClose);
  }, [onClose]);

  // Keyboard and screen-reader users get a real dialog: named by its first heading, focus moved inside on open
  // and given back to where it was on close.
  useEffect(() => {
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const dialog = content.current?.firstElementChild;
    if (dialog instanceof HTMLElement) describeDialog(dialog);
    const box = backdrop.current;
    if (box && !box.contains(document.activeElement)) initialFocus(box, dialog)?.focus();
    return () => {
      if (opener?.isConnected && (!document.activeElement || document.activeElement === document.body || box?.contains(document.activeElement))) {
        opener.focus();
      }
    };
  }, []);

  // Tab and Shift+Tab go round inside the dialog instead of reaching the page behind it.
  const onKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Tab' || !backdrop.current) return;
    const items = focusables(backdrop.current);
    if (items.length === 0) {
      event.preventDefault();
      return;
    }
    const first = items[0];
    const last = items[items.length - 1];
    const active = document.activeElement;
    const inside = active instanceof Node && backdrop.current.contains(active);
    if (event.shiftKey && (active === first || !inside)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (active === last || !inside)) {
      event.preventDefault();
      first.focus();
    }
  };

  return (
    <div
      className={cn(
        'fixed inset-0 z-50 flex bg-black/50 p-4',
        align === 'end-mobile' ? 'items-end justify-center sm:items-center' : 'items-center justify-center',
        className,
      )}
      style={style}
      ref={backdrop}
      onKeyDown={onKeyDown}
      onClick={() => {
        if (closeOnBackdrop) latest.current();
      }}
      data-testid="modal-backdrop"
    >
      <div ref={content} className="contents" onClick={(event) => event.stopPropagation()}>
        {children}
      </div>
    </div>
  );
}
