import type { ReactNode } from 'react';
import type { Can } from '@/lib/permissions';
import { cn } from '@/lib/cn';

/**
 * Controls a role may not use, shown but disabled: a disabled fieldset disables every control inside it at once,
 * and its title says why. Wrap only the controls that write.
 */
export function WriteGate({ can, className, children }: { can: Can; className?: string; children: ReactNode }) {
  if (can.allowed) return <>{children}</>;
  return (
    <fieldset disabled title={can.reason} className={cn('m-0 min-w-0 border-0 p-0', className)} data-testid="write-gate">
      {children}
    </fieldset>
  );
}
