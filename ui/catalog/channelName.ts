// Channel titles as the artist line shows them: auto-generated "… - Topic"
// channels and "…VEVO" channels lose those endings.

const TOPIC_ENDING = /\s*-\s*topic$/i;
const VEVO_ENDING = /vevo$/i;

export function cleanChannelName(text: string): string {
  return text.replace(TOPIC_ENDING, '').replace(VEVO_ENDING, '').trim();
}
