import { AppRoot } from '@/registry/AppRoot';

export default function HomePage() {
  return <AppRoot />;
}
