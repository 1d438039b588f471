import type { RandomIndex } from './randomIndex';

// The visitor data a session sends in every request: a small protobuf
// message of a random 11-character id (field 1) and the creation time in
// seconds (field 5), base64url-like with "=" padding, percent-encoded.

const ID_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
const ID_LENGTH = 11;
const FIELD_1_LENGTH_DELIMITED = 0x0a;
const FIELD_5_VARINT = 0x28;

function varint(value: number): number[] {
  const bytes: number[] = [];
  let rest = Math.floor(value);
  while (rest >= 0x80) {
    bytes.push((rest % 0x80) | 0x80);
    rest = Math.floor(rest / 0x80);
  }
  bytes.push(rest);
  return bytes;
}

function base64(bytes: number[]): string {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary);
}

export function makeVisitorData(randomIndex: RandomIndex, nowMs: number): string {
  let id = '';
  for (let i = 0; i < ID_LENGTH; i += 1) id += ID_ALPHABET[randomIndex(ID_ALPHABET.length)];
  const seconds = Math.floor(nowMs / 1000);
  const message = [
    FIELD_1_LENGTH_DELIMITED,
    ID_LENGTH,
    ...Array.from(id, (ch) => ch.charCodeAt(0)),
    FIELD_5_VARINT,
    ...varint(seconds),
  ];
  const text = base64(message).replace(/\+/g, '-').replace(/\//g, '_');
  return encodeURIComponent(text);
}
