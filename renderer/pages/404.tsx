import { AppRoot } from '@/registry/AppRoot';

export default function NotFoundPage() {
  return <AppRoot />;
}
