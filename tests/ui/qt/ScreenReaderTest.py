"""What a screen reader reads of the Linux program, through AT-SPI.

Starts the program as a screen reader finds it (the accessibility bus says
that one runs), types a comparison into it with the keyboard, and reads the
window back from the program's AT-SPI tree: every control's name, role,
states, description and text, where the controls stand at the screen's
scale, the status read out as a live region, an error box as it comes, and
the list of suggestions under a path box as its rows are walked.

    ScreenReaderTest.py PROGRAM WINDOW-DESCRIPTION [unittest arguments]

Needs an X display and a session bus on which a screen reader is said to
run (run-with-screen-reader).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from gi.repository import Gio, GLib

PROGRAM = None
DESCRIPTION = None


def rounds(count=400, pause=0.05):
    """A bound on the waiting: so many looks, with a pause between them, in
    which the events that came are handed out."""
    for _ in range(count):
        yield
        time.sleep(pause)
        while GLib.MainContext.default().iteration(False):
            pass


def set_screen_dpi(dpi):
    """The screen's pixels per inch, as a desktop sets them for its programs."""
    subprocess.run(['xrdb', '-nocpp', '-merge'], input=f'Xft.dpi: {dpi}\n', text=True, check=True)


def say_a_screen_reader_runs(running):
    """What a screen reader says on the session bus as it starts, or ends."""
    Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
        'org.a11y.Bus', '/org/a11y/bus', 'org.freedesktop.DBus.Properties', 'Set',
        GLib.Variant('(ssv)', ('org.a11y.Status', 'ScreenReaderEnabled', GLib.Variant('b', running))),
        None, Gio.DBusCallFlags.NONE, -1)


def designed_controls():
    with open(DESCRIPTION, encoding='utf-8') as file:
        return json.load(file)['controls']


def trimmed(text):
    return text.strip(' ')


def attributes(accessible):
    return dict(attribute.split(':', 1) for attribute in accessible.getAttributes())


def relation_targets(accessible, kind):
    return [relation.getTarget(i) for relation in accessible.getRelationSet()
            if relation.getRelationType() == kind for i in range(relation.getNTargets())]


class RunningProgram:
    """The program, started on the display, and its window as AT-SPI shows it."""

    def __init__(self, reader_comes_later=False):
        environment = dict(os.environ, QT_QPA_PLATFORM='xcb')
        if reader_comes_later:
            say_a_screen_reader_runs(False)
        self.process = subprocess.Popen([PROGRAM], env=environment)
        if reader_comes_later:
            self.window()  # shown, with no reader to tell
            say_a_screen_reader_runs(True)
        self.frame = self._find_frame()
        # AT-SPI's pixels for one designed pixel: this Qt tells places in
        # pixels of its own, whatever the screen's scale; others may tell
        # them in the screen's.
        self.units = self.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width / 623
        self.controls = self._find_controls()

    def stop(self):
        self.process.terminate()
        self.process.wait()

    def _find_frame(self):
        for _ in rounds():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                application = desktop.getChildAtIndex(i)
                if application is None or application.get_process_id() != self.process.pid:
                    continue
                for j in range(application.childCount):
                    frame = application.getChildAtIndex(j)
                    if frame.getRole() == pyatspi.ROLE_FRAME and frame.childCount > 0:
                        return frame
        raise AssertionError('the program did not show its window to AT-SPI')

    def place(self, accessible):
        """A control's place in the window, in AT-SPI's pixels."""
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        origin = self.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return extents.x - origin.x, extents.y - origin.y, extents.width, extents.height

    def _find_controls(self):
        """Every control of the description, found at its designed place: the
        place is what tells the controls apart."""
        children = [self.frame.getChildAtIndex(i) for i in range(self.frame.childCount)]
        found = {}
        for control in designed_controls():
            at = (round(control['Left'] * self.units), round(control['Top'] * self.units))
            matching = [child for child in children
                        if all(abs(a - b) <= 1 for a, b in zip(self.place(child)[:2], at))]
            if len(matching) != 1:
                raise AssertionError(f"{control['name']}: {len(matching)} controls at {at}")
            found[control['name']] = matching[0]
        return found

    def window(self):
        """The program's window on the display."""
        found = subprocess.run(['xdotool', 'search', '--sync', '--pid', str(self.process.pid), '--name', 'Ровнемер'],
                               check=True, capture_output=True, text=True)
        return found.stdout.split()[0]

    def size_on_screen(self):
        """The window's size in the screen's pixels."""
        shown = subprocess.run(['xdotool', 'getwindowgeometry', '--shell', self.window()],
                               check=True, capture_output=True, text=True).stdout
        geometry = dict(line.split('=') for line in shown.split())
        return int(geometry['WIDTH']), int(geometry['HEIGHT'])

    def type_keys(self, *keys):
        subprocess.run(['xdotool', 'windowfocus', '--sync', self.window()], check=True)
        for key in keys:
            if key.startswith('key:'):
                subprocess.run(['xdotool', 'key', key[4:]], check=True)
            else:
                subprocess.run(['xdotool', 'type', '--delay', '20', key], check=True)

    def wait_for_status(self, text):
        for _ in rounds():
            if self.controls['Label7'].name == text:
                return
        raise AssertionError(f'the status never read {text!r}: {self.controls["Label7"].name!r}')


class ScreenReader(unittest.TestCase):

    def start(self, dpi=96, reader_comes_later=False):
        set_screen_dpi(dpi)
        self.addCleanup(say_a_screen_reader_runs, True)
        program = RunningProgram(reader_comes_later)
        self.addCleanup(program.stop)
        return program

    def test_after_a_run_every_control_reads_as_the_window_shows_it(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        first, second = os.path.join(folder, 'first.txt'), os.path.join(folder, 'second.txt')
        with open(first, 'wb') as file:
            file.write(b'a\r\nb\r\n')
        with open(second, 'wb') as file:
            file.write(b'a\r\nc\r\n')
        program = self.start()
        program.type_keys(first, 'key:Return', second, 'key:Return')
        inserted = []

        def heard(event):
            inserted.append((event.source, event.detail1, event.any_data))
        pyatspi.Registry.registerEventListener(heard, 'object:text-changed:insert')
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, 'object:text-changed:insert')
        program.type_keys('key:Return')
        program.wait_for_status('ВСЁ!!!')
        controls = program.controls

        self.assertEqual(program.frame.name, 'Ровнемер')
        shown = {name: controls[name].name for name in ('Label1', 'Label2', 'Label3', 'Label4', 'Label5', 'Label8')}
        table = [
            # control, its name as the window shows it, as the window was designed, its role
            ('Edit1', trimmed(shown['Label3']), 'Путь к первому файлу:', pyatspi.ROLE_TEXT),
            ('Edit2', trimmed(shown['Label4']), 'Путь ко второму файлу:', pyatspi.ROLE_TEXT),
            ('Memo1', trimmed(shown['Label2']), 'Файл №1:', None),
            ('Memo2', trimmed(shown['Label8']), 'Файл №2:', None),
            ('Memo3', trimmed(shown['Label1']), 'Расходются в следующих строках:', None),
            ('Button1', 'Сверить 2 текстовых файла', 'Сверить 2 текстовых файла', pyatspi.ROLE_PUSH_BUTTON),
            ('Button2', 'Выход', 'Выход', pyatspi.ROLE_PUSH_BUTTON),
            ('FL', 'Повторять при вводе первый путь во втором', 'Повторять при вводе первый путь во втором',
             pyatspi.ROLE_CHECK_BOX),
            ('Label6', '2', '2', pyatspi.ROLE_LABEL),
            ('Label7', 'ВСЁ!!!', 'ВСЁ!!!', pyatspi.ROLE_STATUS_BAR),
        ]
        for control, name, designed, role in table:
            with self.subTest(control=control):
                self.assertEqual(controls[control].name, name)
                self.assertEqual(controls[control].name, designed)
                if role is not None:
                    self.assertEqual(controls[control].getRole(), role)
        self.assertEqual(shown['Label3'], 'Путь к первому файлу:')
        self.assertEqual(controls['Label6'].description, trimmed(shown['Label5']))
        self.assertEqual(controls['Label6'].description, 'Обработано всего строк:')

        # The path boxes read out the paths that were typed, and which label captions them.
        for box, path, label in (('Edit1', first, 'Label3'), ('Edit2', second, 'Label4')):
            with self.subTest(box=box):
                self.assertEqual(controls[box].queryText().getText(0, -1), path)
                self.assertEqual(relation_targets(controls[box], pyatspi.RELATION_LABELLED_BY), [controls[label]])
                self.assertEqual(relation_targets(controls[label], pyatspi.RELATION_LABEL_FOR), [controls[box]])
        # A path box holds one line; a pane many.
        for control, single in (('Edit1', True), ('Edit2', True), ('Memo1', False), ('Memo3', False)):
            with self.subTest(lines=control):
                states = controls[control].getState()
                self.assertEqual(states.contains(pyatspi.STATE_SINGLE_LINE), single)
                self.assertEqual(states.contains(pyatspi.STATE_MULTI_LINE), not single)
                self.assertTrue(states.contains(pyatspi.STATE_FOCUSABLE))
        # The status is a polite live region, whose new text was told as it
        # came and reads as the window shows it; no other label is one.
        status = controls['Label7']
        self.assertEqual({key: attributes(status).get(key) for key in ('live', 'container-live')},
                         {'live': 'polite', 'container-live': 'polite'})
        self.assertEqual([data for source, _, data in inserted if source == status], ['ВСЁ!!!'])
        self.assertEqual(status.queryText().getText(0, -1), status.name)
        for label in ('Label1', 'Label6'):
            self.assertNotIn('live', attributes(controls[label]))
        states = controls['FL'].getState()
        self.assertTrue(states.contains(pyatspi.STATE_CHECKED))
        self.assertTrue(controls['Button1'].getState().contains(pyatspi.STATE_FOCUSED))

        # The panes: multi-line texts, the difference panes read-only, their
        # whole text as the run made it, and each told as the run filled it.
        report = 'Обнаружено всего 1 расхождений.'
        for pane, text, read_only in (('Memo1', 'b', True), ('Memo2', 'c', True), ('Memo3', '2,\n' + report, False)):
            with self.subTest(pane=pane):
                accessible = controls[pane]
                self.assertEqual(accessible.getRole(), pyatspi.ROLE_TEXT)
                states = accessible.getState()
                self.assertTrue(states.contains(pyatspi.STATE_MULTI_LINE))
                self.assertEqual(states.contains(pyatspi.STATE_READ_ONLY), read_only)
                self.assertEqual(states.contains(pyatspi.STATE_EDITABLE), not read_only)
                self.assertEqual(accessible.queryText().getText(0, -1), text)
                self.assertEqual(accessible.queryText().characterCount, len(text))
                told = ''.join(data for source, _, data in inserted if source == accessible)
                self.assertEqual(told, text)
        line = controls['Memo3'].queryText().getTextAtOffset(5, pyatspi.TEXT_BOUNDARY_LINE_START)
        self.assertEqual((line[0], line[1]), (report, 3))

    def test_the_marks_read_as_text_attributes_and_alt_down_moves_the_caret_to_them(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        first, second = os.path.join(folder, 'first.txt'), os.path.join(folder, 'second.txt')
        with open(first, 'wb') as file:
            file.write(b'same\r\nabcXdef\r\nabc\r\nx\r\n')
        with open(second, 'wb') as file:
            file.write(b'same\r\nabcYdef\r\nabcdef\r\ny\r\n')
        program = self.start()
        program.type_keys(first, 'key:Return', second, 'key:Return', 'key:Return')
        program.wait_for_status('ВСЁ!!!')
        memo1, memo2 = program.controls['Memo1'], program.controls['Memo2']
        text = memo1.queryText()
        self.assertEqual(text.getText(0, -1), 'abcXdef\nabc\nx')

        # The X, the end of the second line (its line break) and the x stand
        # on the marks' colour; the rest on none of its own.
        runs = [(0, False, 0, 3), (3, True, 3, 4), (5, False, 4, 8), (9, False, 8, 11), (11, True, 11, 12),
                (12, True, 12, 13)]
        for offset, marked, start, end in runs:
            with self.subTest(offset=offset):
                attributes, run_start, run_end = text.getAttributeRun(offset, False)
                named = dict(attribute.split(':', 1) for attribute in attributes)
                self.assertEqual('bg-color' in named, marked, named)
                self.assertEqual((run_start, run_end), (start, end))

        # Alt+Down in the first pane: the caret to each mark, told as a caret
        # move; the second pane's caret comes to the same line.
        moves = []

        def heard(event):
            if event.source == memo1:
                moves.append(event.detail1)
        pyatspi.Registry.registerEventListener(heard, 'object:text-caret-moved')
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, 'object:text-caret-moved')
        program.type_keys('key:Tab', 'key:Tab', 'key:Tab')
        for _ in rounds():
            if memo1.getState().contains(pyatspi.STATE_FOCUSED):
                break
        for expected in (3, 11, 12):
            with self.subTest(mark=expected):
                program.type_keys('key:alt+Down')
                for _ in rounds(100):
                    if moves and moves[-1] == expected:
                        break
                self.assertEqual(moves[-1:], [expected])
                self.assertEqual(text.caretOffset, expected)
        self.assertEqual(memo2.queryText().getTextAtOffset(memo2.queryText().caretOffset,
                                                             pyatspi.TEXT_BOUNDARY_LINE_START)[0], 'y')

    def test_a_reader_that_comes_later_finds_the_live_status_and_the_single_lines(self):
        program = self.start(reader_comes_later=True)
        self.assertEqual(attributes(program.controls['Label7']).get('live'), 'polite')
        self.assertTrue(program.controls['Edit1'].getState().contains(pyatspi.STATE_SINGLE_LINE))

    def test_an_error_box_comes_as_an_alert_that_takes_the_focus(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        program = self.start()
        activated = []

        def heard(event):
            activated.append((event.source.getRole(), event.source.name))
        pyatspi.Registry.registerEventListener(heard, 'window:activate')
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, 'window:activate')
        program.type_keys(os.path.join(folder, 'missing.txt'), 'key:Return', 'key:Return', 'key:Return')
        box = None
        for _ in rounds():
            application = program.frame.parent
            boxes = [application.getChildAtIndex(i) for i in range(application.childCount)]
            boxes = [window for window in boxes if window is not None and window.getRole() == pyatspi.ROLE_ALERT]
            if boxes and (pyatspi.ROLE_ALERT, 'Ровнемер') in activated:
                box = boxes[0]
                break
        self.assertIsNotNone(box, f'no alert was activated: {activated}')
        self.assertEqual(box.name, 'Ровнемер')
        found = pyatspi.findAllDescendants(box, lambda child: child.getRole() == pyatspi.ROLE_LABEL)
        self.assertIn('File not found.', [label.name for label in found])
        button = pyatspi.findDescendant(box, lambda child: child.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        self.assertTrue(button.getState().contains(pyatspi.STATE_FOCUSED))

    def test_the_suggestions_read_as_a_list_whose_chosen_row_the_reader_follows(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        for name in ('alpha.txt', 'beta.txt'):
            open(os.path.join(folder, name), 'wb').close()
        os.mkdir(os.path.join(folder, 'alpine'))
        program = self.start()
        box_name = 'Путь к первому файлу:'
        followed = []

        def heard(event):
            if not event.detail1:
                return
            try:
                followed.append((event.source.getRole(), event.source.name))
            except GLib.Error:
                pass  # an object that is gone already
        pyatspi.Registry.registerEventListener(heard, 'object:state-changed:focused')
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, 'object:state-changed:focused')
        typed = os.path.join(folder, 'al')
        program.type_keys(typed)

        def shown_list():
            # In the window, over what lies under the box; the other box's
            # is there too, hidden.
            return pyatspi.findDescendant(program.frame, lambda child: child.getRole() == pyatspi.ROLE_LIST and
                                          child.getState().contains(pyatspi.STATE_SHOWING))

        def rows(found):
            return [found.getChildAtIndex(i) for i in range(found.childCount)]
        suggestions = None
        for _ in rounds():
            suggestions = shown_list()
            if suggestions is not None and [row.name for row in rows(suggestions)] == ['alpha.txt', 'alpine/']:
                break
        self.assertIsNotNone(suggestions, 'a list came up under the box')
        self.assertEqual(suggestions.name, box_name, 'named as the box it serves')
        self.assertEqual([row.name for row in rows(suggestions)], ['alpha.txt', 'alpine/'])
        self.assertEqual({row.getRole() for row in rows(suggestions)}, {pyatspi.ROLE_LIST_ITEM})

        box = (pyatspi.ROLE_TEXT, box_name)
        steps = [
            ('Down', (pyatspi.ROLE_LIST_ITEM, 'alpha.txt')),
            ('Down', (pyatspi.ROLE_LIST_ITEM, 'alpine/')),
            ('Down', box),  # past the last row: none chosen
            ('Up', (pyatspi.ROLE_LIST_ITEM, 'alpine/')),
            ('Escape', box),
        ]
        for key, expected in steps:
            with self.subTest(key=key, expected=expected[1]):
                followed.clear()
                program.type_keys('key:' + key)
                for _ in rounds(100):
                    if followed and followed[-1] == expected:
                        break
                self.assertEqual(followed[-1:], [expected], 'the reader follows it')
                if expected != box:
                    chosen = [row.name for row in rows(shown_list())
                              if row.getState().contains(pyatspi.STATE_SELECTED)]
                    self.assertEqual(chosen, [expected[1]])
                self.assertTrue(program.controls['Edit1'].getState().contains(pyatspi.STATE_FOCUSED),
                                'the box keeps the focus')
        self.assertEqual(program.controls['Edit1'].queryText().getText(0, -1), typed)

    def test_every_control_keeps_its_designed_place_at_the_screens_scale(self):
        for dpi in (96, 144, 192):
            with self.subTest(dpi=dpi):
                program = self.start(dpi)
                scale = dpi / 96
                width, height = program.size_on_screen()
                self.assertLessEqual(abs(width - 623 * scale), 1)
                self.assertLessEqual(abs(height - 531 * scale), 1)
                self.assertIn(program.units, (1, scale))
                # Every control was found at its designed place, in proportion.
                for control in designed_controls():
                    if control['kind'] == 'TLabel':
                        continue  # labels fit their text
                    with self.subTest(control=control['name']):
                        _, _, width, height = program.place(program.controls[control['name']])
                        self.assertLessEqual(abs(width - control['Width'] * program.units), 1)
                        self.assertLessEqual(abs(height - control['Height'] * program.units), 1)
                program.stop()


if __name__ == '__main__':
    PROGRAM, DESCRIPTION = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
