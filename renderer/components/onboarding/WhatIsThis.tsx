import { useEffect, useRef, useState } from 'react';
import { explainElement, messageId } from './assistant';
import { useRidirOnboarding } from './RidirOnboardingProvider';

const anchorOf = (el: Element | null) => el?.closest('[data-onboarding-id]') ?? null;

/** "Burası ne?": the next click explains the element under it instead of doing its work. */
export function WhatIsThis() {
  const { assistant: a } = useRidirOnboarding();
  const banner = useRef<HTMLDivElement>(null);
  const [outline, setOutline] = useState<DOMRect | null>(null);

  useEffect(() => {
    const previousCursor = document.body.style.cursor;
    document.body.style.cursor = 'help';
    const inBanner = (t: EventTarget | null) => t instanceof Node && !!banner.current?.contains(t);
    const move = (e: MouseEvent) => {
      const anchor = inBanner(e.target) ? null : anchorOf(e.target as Element);
      setOutline(anchor ? anchor.getBoundingClientRect() : null);
    };
    const click = (e: MouseEvent) => {
      if (inBanner(e.target)) return;
      e.preventDefault();
      e.stopPropagation();
      e.stopImmediatePropagation();
      const target = e.target instanceof Element ? e.target : null;
      const hit = target && target !== document.body && target !== document.documentElement ? target : null;
      const answer = explainElement(anchorOf(hit) ?? hit);
      a.setWhatIsThis(false);
      a.setSheetOpen(true);
      a.setMessages((list) => [
        ...list,
        { id: messageId(), role: 'user', text: 'Burası ne?' },
        { id: messageId(), role: 'assistant', text: answer, actions: [] },
      ]);
    };
    const key = (e: KeyboardEvent) => {
      if (e.key === 'Escape') a.setWhatIsThis(false);
    };
    document.addEventListener('mousemove', move, true);
    document.addEventListener('click', click, true);
    document.addEventListener('keydown', key, true);
    return () => {
      document.body.style.cursor = previousCursor;
      document.removeEventListener('mousemove', move, true);
      document.removeEventListener('click', click, true);
      document.removeEventListener('keydown', key, true);
    };
    // Bound once for the life of the mode.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <>
      {outline ? (
        <div
          className="pointer-events-none fixed z-[70] rounded-md"
          data-testid="what-is-this-outline"
          style={{ top: outline.top - 3, left: outline.left - 3, width: outline.width + 6, height: outline.height + 6, outline: '2px solid rgb(250 204 21)' }}
        />
      ) : null}
      <div
        ref={banner}
        role="status"
        data-testid="what-is-this-banner"
        className="fixed inset-x-0 top-3 z-[70] mx-auto flex w-fit items-center gap-3 rounded-full bg-card px-4 py-2 text-sm shadow-lg ring-1 ring-border"
      >
        <strong>Burası ne?</strong>
        <span className="text-muted-foreground">Açıklamam için sayfada bir yere tıklayın.</span>
        <button type="button" className="btn-secondary h-7 px-3 text-xs" onClick={() => a.setWhatIsThis(false)}>
          Vazgeç
        </button>
      </div>
    </>
  );
}
