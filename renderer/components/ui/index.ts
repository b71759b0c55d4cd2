export { StatusBadge, STATUS_TABLE } from './StatusBadge';
export { StatCard, type StatCardColor } from './StatCard';
export { ModalOverlay } from './ModalOverlay';
export { useConfirmDialog, type ConfirmOptions } from './useConfirmDialog';
export { EmptyState } from './EmptyState';
export { useUnsavedChangesStore, UnsavedChangesDialog, type PendingAction } from './unsavedChanges';
export { BrandLoader, PageLoader, FullScreenLoader } from './BrandLoader';
export { Logo } from './Logo';
export { LanguageMenu } from './LanguageMenu';
