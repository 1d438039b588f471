// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { App } from '../App';

beforeEach(() => localStorage.clear());
afterEach(cleanup);

it('"Lautstärke angleichen" is off at first, switched on the settings page and kept', async () => {
  render(<App />);
  fireEvent.click(screen.getAllByRole('button', { name: 'Einstellungen' })[0]);
  const box = await screen.findByRole('checkbox', { name: 'Lautstärke angleichen' });
  expect((box as HTMLInputElement).checked).toBe(false);
  fireEvent.click(box);
  expect((box as HTMLInputElement).checked).toBe(true);
  expect(localStorage.getItem('keloEvenLoudness')).toBe('true');
  cleanup();
  render(<App />);
  fireEvent.click(screen.getAllByRole('button', { name: 'Einstellungen' })[0]);
  expect(((await screen.findByRole('checkbox', { name: 'Lautstärke angleichen' })) as HTMLInputElement).checked).toBe(true);
});
