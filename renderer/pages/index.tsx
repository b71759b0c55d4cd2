import { AppRoot } from '@/registry/AppRoot';

export default function IndexPage() {
  return <AppRoot />;
}
