import { describe, expect, it } from 'vitest';
import { cleanChannelName } from './channelName';

describe('cleanChannelName', () => {
  it.each([
    ['Adele - Topic', 'Adele'],
    ['Adele-topic', 'Adele'],
    ['Adele \t-  TOPIC', 'Adele'],
    ['AdeleVEVO', 'Adele'],
    ['Adele Vevo', 'Adele'],
    ['AdeleVEVO - Topic', 'Adele'],
    ['Adele - Topic - Topic', 'Adele - Topic'],
    ['AdeleVEVOVEVO', 'AdeleVEVO'],
    ['Adele - Topic VEVO', 'Adele - Topic'],
    ['Topic', 'Topic'],
    ['Adele Topic', 'Adele Topic'],
    ['VEVO Presents: Adele', 'VEVO Presents: Adele'],
    ['  Adele  ', 'Adele'],
    ['', ''],
  ])('%j → %j', (input, expected) => {
    expect(cleanChannelName(input)).toBe(expected);
  });
});
