"""One headless Chromium with one page, driven over its DevTools protocol,
for the tests and the benchmarks of the converter's web page and of how its
text reads (bench/text_fidelity.py): load a page, evaluate script in it,
hand its file input a file, list every request the page made, and
photograph it."""

import json
import shutil
import subprocess
import tempfile
import threading
import time

import websocket


class Chromium:
    def __init__(self, executable="/usr/bin/chromium", width=1280, height=900, scale=1):
        self.profile = tempfile.mkdtemp(prefix="web-page-chromium-")
        self.proc = subprocess.Popen(
            [executable, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
             "--no-first-run", "--no-default-browser-check", "--mute-audio",
             "--allow-file-access-from-files",
             "--remote-debugging-port=0", "--user-data-dir=" + self.profile, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        for line in self.proc.stderr:
            if line.startswith("DevTools listening on "):
                url = line.split()[-1]
                break
        if url is None:
            raise RuntimeError("chromium gave no DevTools address")
        # Chromium blocks once its standard error fills: drain it.
        threading.Thread(target=self.proc.stderr.read, daemon=True).start()
        self.ws = websocket.create_connection(url, timeout=300, suppress_origin=True)
        self.last_id = 0
        self.events = []
        self.requests = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Network", "Runtime", "DOM"):
            self.call(domain + ".enable", session=self.session)
        self.viewport(width, height, scale)
        # Let the page write to the clipboard without a user's gesture.
        self.call("Browser.grantPermissions",
                  {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def viewport(self, width, height, scale=1):
        """Lays the page out in a window of `width` x `height` CSS pixels,
        each `scale` device pixels wide."""
        self.page("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})

    def _take(self, message):
        method = message.get("method")
        if method == "Network.requestWillBeSent":
            self.requests.append(message["params"]["request"]["url"])
        elif method:
            self.events.append(message)

    def call(self, method, params=None, session=None):
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        while True:
            answer = json.loads(self.ws.recv())
            if answer.get("id") == self.last_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]
            self._take(answer)

    def page(self, method, params=None):
        return self.call(method, params, self.session)

    def navigate(self, url):
        """Loads `url` and waits for its load event."""
        self.events = []
        self.page("Page.navigate", {"url": url})
        while not any(e.get("method") == "Page.loadEventFired" for e in self.events):
            self._take(json.loads(self.ws.recv()))

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True, "userGesture": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"page script failed: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60):
        """Evaluates `expression` until it is truthy and returns its value."""
        end = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > end:
                raise RuntimeError(f"timed out waiting for {expression}")
            time.sleep(0.02)

    def set_input_files(self, selector, paths):
        """Gives the file input at `selector` these files, as a reader
        choosing them would, and lets it fire its change event."""
        root = self.page("DOM.getDocument")["root"]["nodeId"]
        node = self.page("DOM.querySelector", {"nodeId": root, "selector": selector})["nodeId"]
        self.page("DOM.setFileInputFiles", {"nodeId": node, "files": paths})

    def screenshot(self, clip=None):
        """A PNG of the window, or of the box `clip` (x, y, width, height
        and scale, in CSS pixels) wherever it lies on the page."""
        import base64
        params = {"format": "png"}
        if clip:
            params.update(clip=clip, captureBeyondViewport=True)
        shot = self.page("Page.captureScreenshot", params)
        return base64.b64decode(shot["data"])

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)
