import { useEffect, useRef, type CSSProperties, type ReactNode } from 'react';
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

  useEffect(() => {
    push(onClose);
    return () => remove(onClose);
  }, [onClose]);

  return (
    <div
      className={cn(
        'fixed inset-0 z-50 flex bg-black/50 p-4',
        align === 'end-mobile' ? 'items-end justify-center sm:items-center' : 'items-center justify-center',
        className,
      )}
      style={style}
      onClick={() => {
        if (closeOnBackdrop) latest.current();
      }}
      data-testid="modal-backdrop"
    >
      <div className="contents" onClick={(event) => event.stopPropagation()}>
        {children}
      </div>
    </div>
  );
}
