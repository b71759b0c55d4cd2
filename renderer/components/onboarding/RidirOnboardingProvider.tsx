import type { ReactNode } from 'react';

export interface RidirOnboardingProps {
  userKey: string;
  businessId: string | null;
  branchId: string | null;
  businessName: string;
  routes: readonly string[];
  children: ReactNode;
}

/** The guided tours' provider. Tours arrive with the assistant page; until then it only passes through. */
export function RidirOnboardingProvider({ children }: RidirOnboardingProps) {
  return <>{children}</>;
}
