import { AppRoot } from '@/components/AppRoot';

export default function HomePage() {
  return <AppRoot />;
}
