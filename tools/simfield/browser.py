"""Headless Chromium driven through chromedriver (Debian's chromium, chromium-driver and
python3-selenium), for looking at the pages the tools write."""

import os
import shutil
import time

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-extensions",
         "--disable-default-apps", "--disable-sync", "--no-first-run", "--mute-audio"]


class BrowserUnavailable(RuntimeError):
    pass


def _find(path, package):
    found = path if os.path.exists(path) else shutil.which(os.path.basename(path))
    if not found:
        raise BrowserUnavailable("%s is not installed (apt-get install %s)" % (os.path.basename(path), package))
    return found


def check():
    """(chromium, chromedriver); BrowserUnavailable naming the Debian package that is missing."""
    try:
        import selenium  # noqa: F401
    except ImportError:
        raise BrowserUnavailable("the Python module selenium is missing (apt-get install python3-selenium)")
    return _find(CHROMIUM, "chromium"), _find(DRIVER, "chromium-driver")


def open_page(path, width=1200, height=900):
    """A headless browser showing the file `path`; the caller quits it."""
    chromium, driver_path = check()
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in FLAGS + ["--window-size=%d,%d" % (width, height)]:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    try:
        driver.get("file://" + os.path.abspath(path))
    except Exception:
        driver.quit()
        raise
    return driver


def wait_for(driver, script, timeout=30.0):
    """The first true value of the JavaScript expression `script`, polled; TimeoutError after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = driver.execute_script("return " + script)
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("the page did not get to '%s' within %.0f s" % (script, timeout))
        time.sleep(0.05)
