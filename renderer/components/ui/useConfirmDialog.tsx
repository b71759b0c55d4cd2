import { useCallback, useRef, useState, type ReactNode } from 'react';
import { AlertTriangle, Trash2 } from 'lucide-react';
import { cn } from '@/lib/cn';
import { ModalOverlay } from './ModalOverlay';

export interface ConfirmOptions {
  title: ReactNode;
  description?: ReactNode;
  destructive?: boolean;
  confirmText?: string;
  cancelText?: string;
}

/** `confirm(options)` opens a dialog and resolves true (confirmed) or false (cancel, backdrop, Escape). */
export function useConfirmDialog() {
  const [options, setOptions] = useState<ConfirmOptions | null>(null);
  const resolver = useRef<((value: boolean) => void) | null>(null);

  const confirm = useCallback((next: ConfirmOptions) => {
    return new Promise<boolean>((resolve) => {
      // Only the latest call's resolver is kept.
      resolver.current = resolve;
      setOptions(next);
    });
  }, []);

  const finish = useCallback((value: boolean) => {
    const resolve = resolver.current;
    resolver.current = null;
    setOptions(null);
    resolve?.(value);
  }, []);

  const cancel = useCallback(() => finish(false), [finish]);

  const ConfirmDialog = options ? (
    <ModalOverlay onClose={cancel} className="bg-black/40">
      <div role="alertdialog" aria-modal="true" className="card w-full max-w-[448px] p-6 text-center">
        <div
          className={cn(
            'mx-auto mb-4 flex h-12 w-12 items-center justify-center rounded-full',
            options.destructive ? 'bg-destructive/10 text-destructive' : 'bg-primary/10 text-primary',
          )}
        >
          {options.destructive ? <Trash2 className="size-6" /> : <AlertTriangle className="size-6" />}
        </div>
        <h2 className="text-lg font-semibold">{options.title}</h2>
        {options.description ? <p className="mt-2 text-sm text-muted-foreground">{options.description}</p> : null}
        <div className="mt-6 flex justify-center gap-3">
          <button type="button" className="btn-secondary" onClick={cancel}>
            {options.cancelText ?? 'Vazgeç'}
          </button>
          <button
            type="button"
            className={options.destructive ? 'btn-danger' : 'btn-primary'}
            onClick={() => finish(true)}
          >
            {options.confirmText ?? 'Onayla'}
          </button>
        </div>
      </div>
    </ModalOverlay>
  ) : null;

  return { confirm, ConfirmDialog };
}
