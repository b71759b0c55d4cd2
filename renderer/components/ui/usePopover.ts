import { useEffect, useRef, useState, type KeyboardEvent } from 'react';

/**
 * Open state of a button's drop-down: a mouse press outside closes it, and Escape closes it and puts focus back on
 * the button, so a keyboard user is never left inside a panel that has gone.
 */
export function usePopover<Root extends HTMLElement = HTMLDivElement, Trigger extends HTMLElement = HTMLButtonElement>() {
  const [open, setOpen] = useState(false);
  const root = useRef<Root>(null);
  const trigger = useRef<Trigger>(null);

  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPointerDown);
    return () => document.removeEventListener('mousedown', onPointerDown);
  }, [open]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || !open) return;
    // Handled here, so an overlay underneath does not close as well.
    event.stopPropagation();
    event.nativeEvent.stopImmediatePropagation();
    setOpen(false);
    trigger.current?.focus();
  };

  return { open, setOpen, root, trigger, onKeyDown };
}
