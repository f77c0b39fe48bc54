"""scripts/install_deps.sh over stand-in dpkg-query, apt-get and sudo: a busy apt lock is waited for,
any other failure ends the set-up at once with apt's message."""
import os
import stat
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "install_deps.sh")

# Every package counts as missing.
DPKG_QUERY = "#!/bin/sh\nexit 1\n"
# Fails with the given message for the first BUSY calls, then succeeds; logs each call.
APT_GET = """#!/bin/sh
n=$(cat "$STATE/count" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$STATE/count"
echo "$*" >> "$STATE/calls"
if [ "$n" -le "$BUSY" ]; then
  echo "$MESSAGE" >&2
  exit 100
fi
exit 0
"""
SUDO = '#!/bin/sh\nexec "$@"\n'


def run(busy, message, lock_wait="300"):
    with tempfile.TemporaryDirectory() as tmp:
        bin_dir = os.path.join(tmp, "bin")
        os.makedirs(bin_dir)
        for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("sudo", SUDO)):
            path = os.path.join(bin_dir, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], STATE=tmp, BUSY=str(busy),
                   MESSAGE=message, BV_APT_RETRY_SECONDS="0", BV_APT_LOCK_WAIT=lock_wait)
        done = subprocess.run(["bash", SCRIPT], env=env, capture_output=True, text=True, timeout=60)
        with open(os.path.join(tmp, "calls")) as f:
            calls = f.read().splitlines()
        return done, calls


LOCKED = "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"


class InstallDeps(unittest.TestCase):
    def test_a_busy_lock_is_waited_for(self):
        done, calls = run(busy=3, message=LOCKED)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("apt is busy with another install; waiting", done.stdout)
        self.assertEqual(len(calls), 5, calls)  # update tried four times, then install once
        self.assertTrue(calls[-1].startswith("-o DPkg::Lock::Timeout=300 install -y"), calls[-1])

    def test_other_failures_and_a_lock_held_too_long_end_the_set_up(self):
        cases = [
            ("a package that does not exist", 99, "E: Unable to locate package libnothing-dev", "300", 1),
            ("a lock held longer than the wait", 99, LOCKED, "2", 3),
        ]
        for name, busy, message, wait, tries in cases:
            with self.subTest(name):
                done, calls = run(busy=busy, message=message, lock_wait=wait)
                self.assertEqual(done.returncode, 100, done.stdout)
                self.assertIn(message, done.stderr)
                self.assertEqual(len(calls), tries, calls)


if __name__ == "__main__":
    unittest.main()
