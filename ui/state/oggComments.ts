// The comments of an Ogg Opus or Ogg Vorbis file, read from its second packet
// (the comment header) of the first logical stream. Only the pages up to the
// end of that packet are looked at, however long the file.

const OPUS_TAGS = [0x4f, 0x70, 0x75, 0x73, 0x54, 0x61, 0x67, 0x73]; // "OpusTags"
const VORBIS_COMMENT = [0x03, 0x76, 0x6f, 0x72, 0x62, 0x69, 0x73]; // 0x03 "vorbis"
const PAGE_HEADER_BYTES = 27;

function startsWith(bytes: Uint8Array, at: number, prefix: readonly number[]): boolean {
  if (at + prefix.length > bytes.byteLength) return false;
  return prefix.every((value, i) => bytes[at + i] === value);
}

/** The second packet of the stream of the file's first page, or undefined when the pages end or break before it is whole. */
export function oggCommentPacket(file: Uint8Array): Uint8Array | undefined {
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  const parts: Uint8Array[] = [];
  let packetIndex = 0;
  let serial: number | undefined;
  let at = 0;
  while (at + PAGE_HEADER_BYTES <= file.byteLength) {
    if (!startsWith(file, at, [0x4f, 0x67, 0x67, 0x53])) return undefined; // "OggS"
    const pageSerial = view.getUint32(at + 14, true);
    const segmentCount = file[at + 26];
    const tableAt = at + PAGE_HEADER_BYTES;
    if (tableAt + segmentCount > file.byteLength) return undefined;
    let bodyAt = tableAt + segmentCount;
    serial ??= pageSerial;
    const ours = pageSerial === serial;
    for (let i = 0; i < segmentCount; i++) {
      const length = file[tableAt + i];
      if (bodyAt + length > file.byteLength) return undefined;
      if (ours && packetIndex === 1) parts.push(file.subarray(bodyAt, bodyAt + length));
      bodyAt += length;
      // A segment shorter than 255 bytes ends its packet.
      if (ours && length < 255) {
        if (packetIndex === 1) return joined(parts);
        packetIndex++;
      }
    }
    at = bodyAt;
  }
  return undefined;
}

function joined(parts: Uint8Array[]): Uint8Array {
  if (parts.length === 1) return parts[0];
  const whole = new Uint8Array(parts.reduce((sum, part) => sum + part.byteLength, 0));
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.byteLength;
  }
  return whole;
}

/** The fields of a comment header packet as [name, value] in their order, or undefined when it is no comment header or is cut off. */
export function readCommentPacket(packet: Uint8Array): [string, string][] | undefined {
  let at: number;
  if (startsWith(packet, 0, OPUS_TAGS)) at = OPUS_TAGS.length;
  else if (startsWith(packet, 0, VORBIS_COMMENT)) at = VORBIS_COMMENT.length;
  else return undefined;
  const view = new DataView(packet.buffer, packet.byteOffset, packet.byteLength);
  const text = new TextDecoder('utf-8');
  const field = (): Uint8Array | undefined => {
    if (at + 4 > packet.byteLength) return undefined;
    const length = view.getUint32(at, true);
    if (length > packet.byteLength - at - 4) return undefined;
    const value = packet.subarray(at + 4, at + 4 + length);
    at += 4 + length;
    return value;
  };
  if (!field()) return undefined; // vendor
  if (at + 4 > packet.byteLength) return undefined;
  const count = view.getUint32(at, true);
  at += 4;
  const fields: [string, string][] = [];
  for (let i = 0; i < count; i++) {
    const raw = field();
    if (!raw) return undefined;
    const entry = text.decode(raw);
    const equals = entry.indexOf('=');
    if (equals > 0) fields.push([entry.slice(0, equals), entry.slice(equals + 1)]);
  }
  return fields;
}

/** The comments of an Ogg file's first stream; empty when the file is no Ogg Opus or Vorbis stream or breaks off. */
export function readOggComments(file: Uint8Array): [string, string][] {
  const packet = oggCommentPacket(file);
  return (packet && readCommentPacket(packet)) || [];
}
