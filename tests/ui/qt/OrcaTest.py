"""What a blind user hears of the Linux program: Orca reads it, and every
utterance is written down (OrcaSession.py).

The program is driven with the keyboard as a user drives it (xdotool; Orca's
key is Insert, as in its desktop layout), and each case waits for what Orca
says, in order, with a generous time-out, never for a fixed time. When a
case fails, it prints what was heard and Orca's reasons from its debug log
for the events it presented or dropped.

    OrcaTest.py PROGRAM [unittest arguments]
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from OrcaSession import Session

PROGRAM = None
SESSION = None
PATIENCE = 60  # seconds for Orca to say what is awaited: the machine may be busy

# Orca says "..." as "dot dot dot".
PROMPT = 'Введите пути к двум текстовым файлам dot dot dot '
PROGRESS = 'Идёт сравнение dot dot dot  0 МБ'
COMPARE = 'Сверить 2 текстовых файла push button.'
FIRST_BOX = 'Путь к первому файлу: text.'
SECOND_BOX = 'Путь ко второму файлу: text.'


class Heard:
    """What Orca says from a mark on."""

    def __init__(self, session):
        self.session = session
        self.mark()

    def mark(self):
        self.start = len(self.session.spoken())
        self.log_start = self.session.log_size()

    def since(self):
        return [utterance.strip() for utterance in self.session.spoken()[self.start:]]

    def wait_for(self, *expected, timeout=PATIENCE):
        """Waits until utterances holding each of `expected` were spoken
        since the mark, in that order; returns what was spoken up to the
        last of them, from the first."""
        deadline = time.monotonic() + timeout
        while True:
            found = _in_order(self.since(), expected)
            if found is not None:
                return found
            if time.monotonic() > deadline:
                raise AssertionError(self.report(f'Orca never said {list(expected)}'))
            time.sleep(0.1)

    def report(self, what):
        heard = '\n'.join(f'  {utterance!r}' for utterance in self.since())
        return f'{what}; it said:\n{heard}\nits debug log:\n{self.session.log_tail(self.log_start)}'


def _in_order(utterances, expected):
    """The utterances from the one holding expected[0] to the one holding
    expected[-1], each of `expected` held by one after the other's; None
    while they are not all there."""
    first, at = None, 0
    for text in expected:
        while at < len(utterances) and text not in utterances[at]:
            at += 1
        if at == len(utterances):
            return None
        first = at if first is None else first
        at += 1
    return utterances[first:at]


class Program:
    """The program on the session's display, and the keyboard."""

    def __init__(self, arguments, folder):
        self.heard = Heard(SESSION)
        self.errors = tempfile.TemporaryFile()
        self.process = SESSION.start([PROGRAM, *arguments], {'QT_QPA_PLATFORM': 'xcb'}, cwd=folder,
                                     stderr=self.errors)

    def end(self):
        # Orca takes a window that comes right after a key it took for
        # itself (its own commands) as a key grab's side effect, and does not
        # read it: the next case's window comes after a key of nobody's.
        if self.running():
            self.keys('shift')
            SESSION.settle()
        SESSION.end([self.process])
        # What the program said on its standard error, but the bridge's
        # word that the reader answered a key late (Orca, with its debug
        # log, is slow), after which the program takes the key itself.
        self.errors.seek(0)
        for line in self.errors.read().decode(errors='replace').splitlines():
            if not line.startswith('QSpiApplication::'):
                print(line, file=sys.stderr)
        self.errors.close()

    def keys(self, *keys):
        """Presses keys as xdotool names them, one after the other."""
        self._xdotool('key', '--delay', '50', *keys)

    def type(self, text):
        """Types the text, and waits until Orca has taken in what that did
        (each key changes both boxes while the second mirrors the first)."""
        self._xdotool('type', '--delay', '50', text)
        SESSION.settle()

    def orca_command(self, key):
        """A key of Orca's own, pressed once Orca has done with what came
        before: a key that Orca answers too late goes on to the program."""
        SESSION.settle()
        self.keys(key)

    def with_orca_key(self, *keys):
        """The keys pressed while Orca's key (Insert) is held, once Orca
        has done with what came before; a key twice in a row is Orca's
        double press."""
        SESSION.settle()
        self._xdotool('keydown', 'Insert')
        try:
            self._xdotool('key', '--delay', '150', *keys)
        finally:
            self._xdotool('keyup', 'Insert')

    def running(self):
        return self.process.poll() is None

    @staticmethod
    def _xdotool(*arguments):
        subprocess.run(['xdotool', *arguments], env=SESSION.environment, check=True)


class Files:
    """A folder of the case's files, gone at its end."""

    def __init__(self, case):
        self.folder = tempfile.mkdtemp()
        case.addCleanup(shutil.rmtree, self.folder)

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, 'wb') as file:
            file.write(data)
        return path

    def path(self, name):
        return os.path.join(self.folder, name)


class OrcaReads(unittest.TestCase):

    def start(self, *arguments, folder=None, focus=FIRST_BOX):
        """Starts the program, and waits until Orca has read its window and
        the control with the focus."""
        program = Program(arguments, folder)
        self.addCleanup(program.end)
        program.heard.wait_for('Ровнемер frame', *([focus] if focus else []))
        SESSION.settle()
        return program

    def said(self, program, *keys_and_expected):
        """Presses each key and waits for what Orca says to it; a key
        given as "type:TEXT" types the text."""
        for key, *expected in keys_and_expected:
            program.heard.mark()
            if key.startswith('type:'):
                program.type(key[5:])
            else:
                program.keys(key)
            if expected:
                program.heard.wait_for(*expected)

    def test_tab_reads_every_control_by_its_caption_and_role(self):
        program = self.start()
        self.said(
            program,
            ('Tab', SECOND_BOX),
            ('Tab', 'Файл No1: read only text.'),
            ('Tab', 'Файл No2: read only text.'),
            ('Tab', 'Расходются в следующих строках: text.', 'Ровнемер сравнивает два текстовых файла'),
            ('Tab', 'Повторять при вводе первый путь во втором check box checked.'),
            ('space', 'not checked'),
            ('Tab', 'Выход push button.'),
            ('Tab', COMPARE),
            ('Tab', FIRST_BOX),
        )

    def test_the_suggestions_are_read_row_by_row_and_the_one_taken_as_the_new_text(self):
        files = Files(self)
        for name in ('first.txt', 'second.txt'):
            files.write(name, b'')
        os.mkdir(files.path('sub'))
        program = self.start()
        folder = files.folder + '/'
        self.said(
            program,
            ('type:' + folder,),
            ('Down', 'List with 3 items.', 'first.txt.'),
            ('Down', 'second.txt.'),
            ('Down', 'sub/'),
            ('Up', 'second.txt.'),
            ('Return', FIRST_BOX, folder + 'second.txt'),
        )

    def test_the_outcome_of_a_run_is_spoken_without_a_key_asking_for_it(self):
        files = Files(self)
        files.write('first.txt', b'a\r\nb\r\n')
        files.write('second.txt', b'a\r\nc\r\n')
        program = self.start(folder=files.folder)
        self.said(
            program,
            ('type:first.txt',),
            ('Return', SECOND_BOX),
            ('type:second.txt',),
            ('Return', COMPARE),
            ('Return', 'notification ВСЁ!!!', 'Обнаружено всего 1 расхождений.'),
        )
        # The prompt coming back as the user types over a path is no news.
        self.said(program, ('Tab', FIRST_BOX))
        program.heard.mark()
        program.type('x')
        self.assertFalse([utterance for utterance in program.heard.since() if 'notification' in utterance],
                         program.heard.report('a notification came as the user typed'))

    def test_a_waiting_run_tells_its_progress_and_leaves_the_reader_its_keys(self):
        files = Files(self)
        silent = files.path('silent')
        os.mkfifo(silent)
        writer = os.open(silent, os.O_RDWR)  # a writer that sends nothing
        self.addCleanup(os.close, writer)
        files.write('second.txt', b'a\r\n')
        # The path goes into the first box, the focus on to the second.
        program = self.start(silent, folder=files.folder, focus=None)
        self.said(
            program,
            ('type:second.txt',),
            ('Return', COMPARE),
            ('Return', 'notification ' + PROGRESS),
        )
        self.assertEqual(self.status_bar(program), PROGRESS)
        # No other key acts on the program: Enter would press the focused
        # button, a letter would go into a box.
        program.keys('Return', 'x', 'Tab', 'space')
        self.assertEqual(self.status_bar(program), PROGRESS)
        self.assertTrue(program.running())
        # Escape stops the run. Orca is told that the compare button, which
        # keeps the focus, takes input again; it says nothing of it. (Orca's
        # own keys that it takes too long to answer reach the program: no
        # more of them on the button once it takes keys.) Tab goes on from
        # there, and the status is what it was before.
        program.heard.mark()
        program.keys('Escape')
        self.assertTrue(SESSION.wait_in_log(f'sensitive [push button | {COMPARE[:-len(" push button.")]}] (1,',
                                            program.heard.log_start, PATIENCE),
                        program.heard.report('the run never stopped'))
        self.said(program, ('Tab', FIRST_BOX))
        self.assertEqual(self.status_bar(program), PROMPT)

    @staticmethod
    def status_bar(program):
        """What Orca reads of the status bar when asked (Orca+KP_Enter
        twice), without "statusbar"."""
        program.heard.mark()
        program.with_orca_key('KP_Enter', 'KP_Enter')
        spoken = program.heard.wait_for(' statusbar.')
        return spoken[-1][:-len(' statusbar.')]

    def test_a_pane_is_read_line_by_line_by_the_caret_by_say_all_and_by_flat_review(self):
        files = Files(self)
        lines = ('one a', 'two b', 'three c')
        first = files.write('first.txt', b''.join(line.encode() + b'\r\n' for line in lines))
        second = files.write('second.txt', b'x\r\ny\r\nz\r\n')
        program = self.start(first, second, focus=COMPARE)
        self.said(
            program,
            ('Tab', FIRST_BOX),
            ('Tab', SECOND_BOX),
            ('Tab', 'Файл No1: read only text.', lines[0]),
            ('Down', lines[1]),
            ('Down', lines[2]),
            ('ctrl+Home', lines[0]),
        )
        program.heard.mark()
        program.orca_command('KP_Add')  # say all
        spoken = program.heard.wait_for(*lines)
        self.assertEqual([utterance for utterance in spoken if utterance], list(lines), 'each line once')
        # Back to the first line for flat review. What Orca says to this key
        # is held above: a key that ends say-all races Orca's own ending of
        # it, after which Orca may read the caret's move as one by character.
        SESSION.settle()
        program.keys('ctrl+Home')
        SESSION.settle()
        program.heard.mark()
        program.orca_command('KP_Subtract')  # flat review
        program.heard.wait_for('Entering flat review.')
        for line in lines[1:]:
            program.heard.mark()
            program.orca_command('KP_Page_Up')  # the next line
            spoken = program.heard.wait_for(line)
            self.assertEqual([utterance for utterance in spoken if utterance], [line], 'nothing between the lines')
        program.heard.mark()
        program.orca_command('KP_Subtract')
        program.heard.wait_for('Leaving flat review.')

    def test_an_error_box_is_read_and_enter_on_ok_goes_back(self):
        files = Files(self)
        program = self.start(folder=files.folder)
        self.said(
            program,
            ('type:missing.txt',),
            ('Return', SECOND_BOX),
            ('Return', COMPARE),
            ('Return', 'alert Ровнемер.', 'File not found.', 'OK push button.'),
            ('Return', 'Ровнемер frame.', COMPARE),
        )

    def test_the_open_dialog_comes_by_ctrl_o_and_goes_by_escape(self):
        program = self.start()
        self.said(
            program,
            ('ctrl+o', 'Открыть файл dialog.', 'Имя файла: text.'),
            ('Escape', 'Ровнемер frame.', FIRST_BOX),
        )


def main():
    global PROGRAM, SESSION
    PROGRAM = os.path.abspath(sys.argv[1])
    # Ended from outside (ctest's time-out, Ctrl+C): the cases stop, as
    # unittest stops for an interrupt, and the session ends too.
    def interrupted(*_):
        raise KeyboardInterrupt
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, interrupted)
    started = time.monotonic()
    with Session() as SESSION:
        print(f'Orca listens after {time.monotonic() - started:.1f} s', flush=True)
        result = unittest.main(argv=sys.argv[:1] + sys.argv[2:], exit=False).result
    print(f'the session took {time.monotonic() - started:.1f} s')
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
