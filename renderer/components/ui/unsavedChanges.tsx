import { useState } from 'react';
import { Save, Undo2, X } from 'lucide-react';
import { create } from 'zustand';
import { ModalOverlay } from './ModalOverlay';

export interface PendingAction {
  type: string;
  target?: unknown;
  /** What the action does once allowed; a page's proceed callback runs it after saving or discarding. */
  run?: () => void;
}

type Callback = () => unknown;
type ProceedCallback = (action: PendingAction) => unknown;

interface UnsavedChangesState {
  isDirty: boolean;
  onSave: Callback | null;
  onRevert: Callback | null;
  onProceed: ProceedCallback | null;
  pendingAction: PendingAction | null;
  dialogOpen: boolean;
  setDirty(dirty: boolean): void;
  registerCallbacks(save: Callback, revert: Callback, proceed?: ProceedCallback): void;
  tryAction(action: PendingAction): boolean;
  confirmSave(): Promise<void>;
  confirmDiscard(): void;
  cancelAction(): void;
  reset(): void;
}

const initial = {
  isDirty: false,
  onSave: null,
  onRevert: null,
  onProceed: null,
  pendingAction: null,
  dialogOpen: false,
};

/** The guard the sidebar consults before leaving a page that holds unsaved edits. */
export const useUnsavedChangesStore = create<UnsavedChangesState>()((set, get) => ({
  ...initial,
  setDirty: (isDirty) => set({ isDirty }),
  registerCallbacks: (onSave, onRevert, onProceed) =>
    set(onProceed ? { onSave, onRevert, onProceed } : { onSave, onRevert }),
  tryAction: (action) => {
    if (!get().isDirty) return true;
    set({ pendingAction: action, dialogOpen: true });
    return false;
  },
  confirmSave: async () => {
    const { onSave } = get();
    if (onSave) await onSave();
    const { pendingAction, onProceed } = get();
    set({ dialogOpen: false, isDirty: false, pendingAction: null });
    if (pendingAction && onProceed) onProceed(pendingAction);
  },
  confirmDiscard: () => {
    const { onRevert, pendingAction, onProceed } = get();
    if (onRevert) onRevert();
    set({ dialogOpen: false, isDirty: false, pendingAction: null });
    if (pendingAction && onProceed) onProceed(pendingAction);
  },
  cancelAction: () => set({ pendingAction: null, dialogOpen: false }),
  reset: () => set({ ...initial }),
}));

export function UnsavedChangesDialog() {
  const dialogOpen = useUnsavedChangesStore((s) => s.dialogOpen);
  const cancelAction = useUnsavedChangesStore((s) => s.cancelAction);
  const confirmDiscard = useUnsavedChangesStore((s) => s.confirmDiscard);
  const confirmSave = useUnsavedChangesStore((s) => s.confirmSave);
  const [saving, setSaving] = useState(false);

  if (!dialogOpen) return null;

  const save = async () => {
    setSaving(true);
    try {
      await confirmSave();
    } catch {
      // the page's save reports its own failure; the dialog stays open
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalOverlay onClose={cancelAction} className="bg-black/40">
      <div role="dialog" aria-modal="true" className="card w-full max-w-md p-6">
        <h2 className="text-lg font-semibold">Kaydedilmemiş Değişiklikler</h2>
        <p className="mt-2 text-sm text-muted-foreground">
          Bu sayfada kaydedilmemiş değişiklikleriniz var. Devam etmeden önce ne yapmak istersiniz?
        </p>
        <div className="mt-6 flex flex-wrap justify-end gap-2">
          <button type="button" className="btn-secondary" onClick={cancelAction}>
            <X className="size-4" aria-hidden="true" /> İptal
          </button>
          <button type="button" className="btn-danger" onClick={confirmDiscard}>
            <Undo2 className="size-4" aria-hidden="true" /> Geri Al
          </button>
          <button type="button" className="btn-primary" onClick={save} disabled={saving}>
            <Save className="size-4" aria-hidden="true" />
            {saving ? 'Kaydediliyor...' : 'Kaydet ve Devam Et'}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}
