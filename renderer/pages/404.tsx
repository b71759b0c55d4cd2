import { AppRoot } from '@/components/AppRoot';

export default function NotFoundPage() {
  return <AppRoot />;
}
