// The output button of the player bar. In the desktop shell it opens a list
// of the sound server's outputs by their descriptions; a choice moves all of
// the program's sound. Elsewhere it asks the webview's own picker, where the
// player offers one.
import { useEffect, useRef, useState } from 'react';
import { usePlayer } from '../../player/PlayerProvider';
import { useAudioOutputs } from './useAudioOutputs';

export const OUTPUT_SWITCH_FAILED = 'Audioausgabe konnte nicht gewechselt werden.';
const OUTPUT_TOOLTIP = 'Audioausgabe auswählen';

interface OutputButtonProps {
  outputError: string;
  setOutputError: (text: string) => void;
}

export function OutputButton({ outputError, setOutputError }: OutputButtonProps) {
  const { chooseOutput } = usePlayer();
  const shellOutputs = useAudioOutputs();
  if (shellOutputs.state) return <ShellOutputMenu {...shellOutputs} state={shellOutputs.state} outputError={outputError} setOutputError={setOutputError} />;
  if (!chooseOutput) return null;
  return (
    <button type="button" className="link" title={outputError || OUTPUT_TOOLTIP} onClick={() => chooseOutput().catch(() => setOutputError(OUTPUT_SWITCH_FAILED))}>
      Ausgabe
    </button>
  );
}

type ShellOutputMenuProps = OutputButtonProps & ReturnType<typeof useAudioOutputs> & { state: NonNullable<ReturnType<typeof useAudioOutputs>['state']> };

function ShellOutputMenu({ state, chooseOutput, outputError, setOutputError }: ShellOutputMenuProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLSpanElement>(null);
  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', closeOutside);
    return () => document.removeEventListener('pointerdown', closeOutside);
  }, [open]);
  const playing = state.chosen || state.defaultName;
  const choose = (name: string) => {
    setOpen(false);
    chooseOutput(name).then(
      () => setOutputError(''),
      () => setOutputError(OUTPUT_SWITCH_FAILED),
    );
  };
  return (
    <span className="output-choice" ref={root} onKeyDown={(event) => event.key === 'Escape' && setOpen(false)}>
      <button type="button" className="link" title={outputError || OUTPUT_TOOLTIP} aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen(!open)}>
        Ausgabe
      </button>
      {open && (
        <div className="menu glass output-menu" role="menu">
          {state.outputs.map((output) => (
            <button key={output.name} type="button" role="menuitemradio" aria-checked={output.name === playing} onClick={() => choose(output.name)}>
              {output.description}
            </button>
          ))}
        </div>
      )}
      {state.status && (
        <span className="output-status" role="status">
          {state.status}
        </span>
      )}
    </span>
  );
}
