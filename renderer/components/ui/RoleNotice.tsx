import { Lock } from 'lucide-react';
import type { Can } from '@/lib/permissions';

/** Says, once per page, why the page offers no changes: the manager's role does not allow them. */
export function RoleNotice({ can }: { can: Can }) {
  if (can.allowed) return null;
  return (
    <p
      role="note"
      className="flex items-center gap-2 rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-sm text-amber-900 dark:border-amber-500/40 dark:bg-amber-500/10 dark:text-amber-200"
      data-testid="role-notice"
    >
      <Lock className="size-4 shrink-0" aria-hidden="true" />
      {can.reason}
    </p>
  );
}
