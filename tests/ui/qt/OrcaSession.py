"""A desktop session of its own in which the screen reader Orca runs and
every utterance it speaks is written down.

Made of: a virtual X display (Xvfb, on a display number it picks itself), a
session bus and the accessibility bus, speech-dispatcher with a
configuration of its own whose only output module appends what it is asked
to say to a file, and Orca with a preferences folder of its own and its
debug log. Everything lives in one temporary folder, which goes at the end
(ORCA_SESSION_KEEP=1 keeps it, to read the whole log).

Orca runs once per user: it refuses to start while another process of the
same user is named "orca" (and its --replace would end that one), and it
ignores SIGTERM and SIGINT. So the session waits until no other Orca runs,
starts its own, starts again should another have come up at the same
moment, and ends every process it started, with whatever they started, by
its id with SIGKILL.
"""

import ctypes
import os
import random
import signal
import subprocess
import tempfile
import time

# How long the session waits, at most, for another session's Orca to end:
# that one's test runs for a minute or two.
OTHER_ORCA_WAIT = 900
# What Orca says once it listens.
READY = 'Screen reader on.'
# Between two utterances in the file: a byte that no utterance holds.
SEPARATOR = '\x1e'


def _speech_configuration(folder, spoken):
    """speech-dispatcher's configuration: a generic module that appends
    each utterance to `spoken`. Each voice has its language and UTF-8, or
    the module writes Cyrillic as question marks."""
    modules = os.path.join(folder, 'modules')
    os.makedirs(modules)
    with open(os.path.join(folder, 'speechd.conf'), 'w', encoding='utf-8') as file:
        file.write('AddModule "writer" "sd_generic" "writer.conf"\n'
                   'DefaultModule writer\n'
                   'DefaultLanguage "en"\n'
                   # The module plays nothing, but speech-dispatcher opens
                   # an audio output for it; this one opens where no sound
                   # card is.
                   'AudioOutputMethod "libao"\n'
                   f'LogDir "{folder}"\n')
    with open(os.path.join(modules, 'writer.conf'), 'w', encoding='utf-8') as file:
        # $DATA comes escaped for single quotes.
        file.write(f'GenericExecuteSynth "printf \'%s\\\\036\' \\\'$DATA\\\' >> \\\'{spoken}\\\'"\n')
        for language, name in (('en', 'english'), ('en-US', 'english'), ('ru', 'russian')):
            file.write(f'AddVoice "{language}" "MALE1" "{language}"\n')
            file.write(f'GenericLanguage "{language}" "{name}" "utf-8"\n')


def _end_with_parent():
    """In a child, before it runs its program: the system kills it when the
    process that started it ends."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def _other_orcas():
    """The ids of the processes of this user named "orca", as Orca itself
    finds them."""
    found = subprocess.run(['pgrep', '-u', str(os.getuid()), '-x', 'orca'], capture_output=True, text=True)
    return [int(pid) for pid in found.stdout.split()]


def _descendants(pids):
    """`pids` and every process under them, as the system's table shows
    them now."""
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat', encoding='utf-8', errors='replace') as file:
                fields = file.read().rsplit(')', 1)[1].split()
        except OSError:
            continue  # gone already
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, waiting = [], list(pids)
    while waiting:
        pid = waiting.pop()
        if pid in found:
            continue
        found.append(pid)
        waiting.extend(children.get(pid, []))
    return found


class Session:
    """Use as a context manager; `environment` is what programs of the
    session are started with."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix='rovnemer-orca-')
        self.spoken_file = os.path.join(self.folder, 'spoken')
        self.log_file = os.path.join(self.folder, 'orca.log')
        self.processes = []
        home = os.path.join(self.folder, 'home')
        os.makedirs(home)
        # Nothing of the user's is read or written.
        self.environment = {
            key: value for key, value in os.environ.items()
            if not key.startswith(('DBUS_', 'XDG_', 'SPEECHD_', 'AT_SPI_', 'LC_', 'LANG', 'WAYLAND', 'DISPLAY'))
        }
        self.environment.update(HOME=home, XDG_RUNTIME_DIR=self.folder, XDG_CONFIG_HOME=os.path.join(home, 'config'),
                                XDG_DATA_HOME=os.path.join(home, 'data'), XDG_CACHE_HOME=os.path.join(home, 'cache'),
                                LANG='C.UTF-8')

    def __enter__(self):
        try:
            self._start_display()
            self._start_buses()
            self._start_speech()
            self._start_orca()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        self.end(self.processes)
        self.processes = []
        if os.environ.get('ORCA_SESSION_KEEP'):
            print(f'the session\'s folder, with Orca\'s debug log: {self.folder}')
        else:
            subprocess.run(['rm', '-rf', self.folder], check=False)

    # ---- Starting and ending

    def start(self, command, more_environment=None, **options):
        """Starts a program of the session, as a group of its own, which
        ends should the test end without ending it."""
        environment = dict(self.environment, **(more_environment or {}))
        process = subprocess.Popen(command, env=environment, start_new_session=True, preexec_fn=_end_with_parent,
                                   **options)
        self.processes.append(process)
        return process

    def end(self, processes):
        """Ends the processes with all they started, by their ids: each is
        the leader of a group of its own, which also holds what a bus
        started for it and let go of its parent."""
        for pid in _descendants([process.pid for process in processes]):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for process in processes:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for process in processes:
            process.wait()
            if process in self.processes:
                self.processes.remove(process)

    def _start_display(self):
        read, write = os.pipe()
        self.start(['Xvfb', '-displayfd', str(write), '-screen', '0', '1024x768x24', '-nolisten', 'tcp', '-noreset'],
                   pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError('Xvfb gave no display')
        self.environment['DISPLAY'] = ':' + number

    def _start_buses(self):
        read, write = os.pipe()
        self.start(['dbus-daemon', '--config-file=/usr/share/dbus-1/session.conf', '--nofork',
                    f'--address=unix:path={self.folder}/bus', f'--print-address={write}'], pass_fds=(write,),
                   stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            address = pipe.readline().strip()
        if not address:
            raise RuntimeError('the session bus did not start')
        self.environment['DBUS_SESSION_BUS_ADDRESS'] = address
        self.start(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        self._wait_until(lambda: subprocess.run(
            ['dbus-send', '--session', '--print-reply', '--dest=org.a11y.Bus', '/org/a11y/bus',
             'org.a11y.Bus.GetAddress'], env=self.environment, capture_output=True).returncode == 0, 30,
            'the accessibility bus did not start')

    def _start_speech(self):
        configuration = os.path.join(self.folder, 'speech')
        _speech_configuration(configuration, self.spoken_file)
        socket = os.path.join(self.folder, 'speechd.sock')
        self.start(['speech-dispatcher', '--run-single', '--timeout', '0', '--config-dir', configuration,
                    '--socket-path', socket, '--pid-file', os.path.join(self.folder, 'speechd.pid')],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.environment['SPEECHD_ADDRESS'] = 'unix_socket:' + socket
        self._wait_until(lambda: os.path.exists(socket), 30, 'speech-dispatcher did not start')

    def _start_orca(self):
        deadline = time.monotonic() + OTHER_ORCA_WAIT
        preferences = os.path.join(self.folder, 'orca')
        os.makedirs(preferences)
        while True:
            while _other_orcas():
                if time.monotonic() > deadline:
                    raise RuntimeError(f'another Orca still runs: {_other_orcas()}')
                time.sleep(0.5)
            orca = self.start(['orca', '--user-prefs', preferences, '--debug-file', self.log_file],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            ready = self._wait_until(lambda: READY in self.spoken() or orca.poll() is not None, 60)
            if ready and orca.poll() is None:
                return
            said = orca.stdout.read().decode(errors='replace') if orca.poll() is not None else ''
            self.end([orca])
            if time.monotonic() > deadline or not said.startswith('Another screen reader'):
                raise RuntimeError(f'Orca did not start: {said!r}\n{self.log_tail(0)}')
            time.sleep(random.uniform(0.5, 3))  # another came up at the same moment

    @staticmethod
    def _wait_until(condition, seconds, failure=None):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                if failure:
                    raise RuntimeError(failure)
                return False
            time.sleep(0.1)
        return True

    # ---- What was spoken

    def spoken(self):
        """Every utterance so far, in order."""
        try:
            with open(self.spoken_file, 'rb') as file:
                data = file.read().decode('utf-8', errors='replace')
        except FileNotFoundError:
            return []
        return data.split(SEPARATOR)[:-1]

    def settle(self, quiet=1.5, seconds=120):
        """Waits until Orca has done with what came: its debug log, which
        tells of every event it takes, has grown no more for `quiet`
        seconds."""
        deadline = time.monotonic() + seconds
        size, since = self.log_size(), time.monotonic()
        while time.monotonic() - since < quiet and time.monotonic() < deadline:
            time.sleep(0.1)
            if self.log_size() != size:
                size, since = self.log_size(), time.monotonic()

    def wait_in_log(self, text, since, seconds):
        """Waits until Orca's debug log tells `text` after the byte `since`;
        false when it never did."""
        def told():
            with open(self.log_file, 'rb') as file:
                file.seek(since)
                return text.encode() in file.read()
        return self._wait_until(told, seconds)

    def log_size(self):
        try:
            return os.path.getsize(self.log_file)
        except FileNotFoundError:
            return 0

    def log_tail(self, since, lines=120):
        """What Orca's debug log says since the byte `since` of why it
        presented an event or dropped it: the events, what it ignored and
        why, its errors and its speech."""
        try:
            with open(self.log_file, 'rb') as file:
                file.seek(since)
                text = file.read().decode('utf-8', errors='replace')
        except FileNotFoundError:
            return '(no log)'
        keep = ('EVENT MANAGER: ', 'ERROR', 'SPEECH OUTPUT', 'INFO: Handler', 'lacks', 'DEFAULT: ')
        wanted = [line for line in text.splitlines() if any(word in line for word in keep)]
        return '\n'.join(wanted[-lines:])
