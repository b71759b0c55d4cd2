import { AppRoot } from '@/components/AppRoot';

export default function IndexPage() {
  return <AppRoot />;
}
