import { createRoot } from 'react-dom/client';
import { App } from './views/App';

createRoot(document.getElementById('root')!).render(<App />);
