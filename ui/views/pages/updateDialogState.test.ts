import { describe, expect, it } from 'vitest';
import type { UpdateProgressEvent } from '../../shell/updater';
import { initialUpdateDialogState, updateDialogReducer, UpdateTexts, type UpdateDialogAction } from './updateDialogState';

const found: UpdateDialogAction = {
  type: 'found',
  update: { version: '0.3.0-beta.21', currentVersion: '0.3.0-beta.20', date: null, body: null, rawJson: {} },
};

function run(...actions: UpdateDialogAction[]) {
  return actions.reduce(updateDialogReducer, initialUpdateDialogState);
}

const progress = (event: UpdateProgressEvent): UpdateDialogAction => ({ type: 'progress', event });
const started = (contentLength?: number) => progress({ event: 'Started', data: contentLength === undefined ? {} : { contentLength } });
const chunk = (chunkLength: number) => progress({ event: 'Progress', data: { chunkLength } });

describe('update dialog state', () => {
  it('offers the update with empty notes when the updater gave none', () => {
    expect(run(found).update).toEqual({ version: '0.3.0-beta.21', body: '' });
  });

  it.each([
    ['announced length', [started(1000), chunk(250), chunk(250)], 50],
    ['more bytes than announced', [started(1000), chunk(900), chunk(900)], 100],
    ['no length', [started(), chunk(500)], null],
    ['a length of zero', [started(0), chunk(500)], null],
  ])('percent with %s', (_name, events, percent) => {
    const state = run(found, { type: 'install' }, ...events);
    expect(state.percent).toBe(percent);
    expect(state.status).toBe(UpdateTexts.loading);
  });

  it('announces the installation when the download is finished, and fails back to a usable dialog', () => {
    const finished = run(found, { type: 'install' }, started(10), chunk(10), progress({ event: 'Finished', data: {} }));
    expect(finished.status).toBe(UpdateTexts.installing);
    const failed = updateDialogReducer(finished, { type: 'failed' });
    expect(failed).toMatchObject({ installing: false, status: UpdateTexts.failed, update: { version: '0.3.0-beta.21' } });
    // A second attempt starts from nothing again.
    expect(updateDialogReducer(failed, { type: 'install' })).toMatchObject({ installing: true, percent: null, receivedBytes: 0 });
  });

  it('keeps the update while installing and forgets it otherwise', () => {
    const installing = run(found, { type: 'install' });
    expect(updateDialogReducer(installing, { type: 'forget' }).update).not.toBeNull();
    expect(run(found, { type: 'forget' }).update).toBeNull();
  });

  it('ignores progress that arrives while nothing is installing', () => {
    expect(run(found, chunk(10), started(10))).toEqual(run(found));
  });
});
