#!/usr/bin/python3
"""replay.html in headless Chromium: the slider, driven from the keyboard, shows the recorded
frame; robots, ball, score, game time, falls and beliefs are drawn where the recording has them
(read from the page's state and from the canvas' pixels); play moves on. Exit status 77 (skipped)
with one line when Chromium, its driver or selenium is not installed."""

import os
import sys
import tempfile
import unittest

import toolpath  # noqa: F401
import replay_fixture
from test_match import run
from simfield import browser, colours

SKIPPED = 77
LEFT, RIGHT, BALL, FALL = (0x1F, 0x77, 0xB4), (0xD6, 0x27, 0x28), (255, 255, 255), (0xFF, 0xDD, 0x00)


class ReplayPageTest(unittest.TestCase):
    FIXTURE = {}

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        replay_fixture.write(cls.folder.name, **cls.FIXTURE)
        done = run("--report-only", cls.folder.name)
        assert done.returncode == 0, done.stderr
        cls.page = browser.open_page(os.path.join(cls.folder.name, "replay.html"))
        browser.wait_for(cls.page, "window.replay.ready || window.replay.error")

    @classmethod
    def tearDownClass(cls):
        cls.page.quit()
        cls.folder.cleanup()

    def state(self, name):
        return self.page.execute_script("return window.replay." + name)

    def slide_to(self, frame):
        from selenium.webdriver.common.keys import Keys

        slider = self.page.find_element("id", "slider")
        slider.send_keys(Keys.HOME)
        slider.send_keys(Keys.ARROW_RIGHT * frame)

    def pixel(self, x, y):
        """The canvas' colour at the page point (x, y)."""
        return tuple(self.page.execute_script(
            "const c = document.getElementById('field'), r = c.width / c.clientWidth;"
            "return Array.from(c.getContext('2d').getImageData(Math.round(arguments[0] * r), "
            "Math.round(arguments[1] * r), 1, 1).data).slice(0, 3);", x, y))

    def assertColour(self, got, want):
        self.assertLessEqual(max(abs(a - b) for a, b in zip(got, want)), 12, (got, want))

    def robots(self):
        return {r["side"] + str(r["unum"]): r for r in self.state("robotsDrawn")}

    def test_the_slider_shows_the_recorded_frame(self):
        self.assertIsNone(self.state("error"))
        self.assertEqual(self.state("frames"), replay_fixture.FRAMES)  # the cut line is left out
        self.slide_to(60)
        self.assertEqual(self.state("frame"), 60)
        robots = self.robots()
        x, y = replay_fixture.l1(60)
        self.assertAlmostEqual(robots["L1"]["x"], x, places=2)
        self.assertEqual((robots["L1"]["heading"], robots["L1"]["lying"]), (0, False))
        self.assertEqual((robots["R9"]["x"], robots["R9"]["y"], robots["R9"]["lying"]), (3.0, 2.0, True))
        radius = 0.25 * self.state("toScreen(1, 0)[0] - replay.toScreen(0, 0)[0]")
        # Below the number, inside the marker: the team's colour.
        self.assertColour(self.pixel(robots["L1"]["px"], robots["L1"]["py"] + 0.6 * radius), LEFT)
        self.assertColour(self.pixel(robots["R9"]["px"], robots["R9"]["py"] + 0.6 * radius), RIGHT)
        ball = self.state("ballDrawn")
        self.assertAlmostEqual(ball["x"], 3.0 * 60 / (replay_fixture.FRAMES - 1), places=2)
        self.assertColour(self.pixel(ball["px"], ball["py"]), BALL)
        hud = self.page.find_element("id", "hud").text
        self.assertIn("score 0 : 0", hud)
        self.assertIn("game time %.2f s" % replay_fixture.game_time(60), hud)
        self.assertIn("PlayOn", hud)
        self.assertEqual((self.state("fallsDrawn"), self.state("ghostsDrawn")), (1, 1))

    def test_falls_beliefs_and_the_score_as_the_match_goes_on(self):
        self.slide_to(5)  # before the kick-off: no fall yet, no belief to show
        self.assertEqual((self.state("fallsDrawn"), self.state("ghostsDrawn")), (0, 0))
        self.assertIn("BeforeKickOff", self.page.find_element("id", "hud").text)
        self.slide_to(140)
        self.assertIn("score 1 : 0", self.page.find_element("id", "hud").text)
        self.assertFalse(self.robots()["R9"]["lying"])
        # R9 has walked on: the cross where it fell shows.
        fall = self.state("toScreen(3, 2)")
        self.assertColour(self.pixel(*fall), FALL)
        self.page.find_element("id", "ghosts").click()
        self.assertEqual(self.state("ghostsDrawn"), 0)
        self.page.find_element("id", "ghosts").click()
        self.assertEqual(self.state("ghostsDrawn"), 1)

    def test_play_moves_on_and_pause_stops(self):
        self.slide_to(20)
        self.page.find_element("id", "play").click()
        browser.wait_for(self.page, "window.replay.frame > 30", timeout=20)
        self.page.find_element("id", "play").click()
        stopped = self.state("frame")
        self.assertFalse(self.state("playing"))
        self.assertEqual(self.state("frame"), stopped)
        self.assertEqual(int(self.page.find_element("id", "slider").get_attribute("value")), stopped)


def rgb(hex_colour):
    return tuple(int(hex_colour[k:k + 2], 16) for k in (1, 3, 5))


class ReplayLegendTest(ReplayPageTest):
    """A match of ours against a team called Blue, recorded from before the players connected."""
    FIXTURE = {"teams": ["Moravelkin (left)", "Blue (right, /teams/Blue)"], "empty_frames": 25}
    RED, BLUE = rgb(colours.NAMED["red"]), rgb(colours.NAMED["blue"])

    # The base class' tests are for its own fixture.
    test_the_slider_shows_the_recorded_frame = None
    test_falls_beliefs_and_the_score_as_the_match_goes_on = None
    test_play_moves_on_and_pause_stops = None

    def test_it_opens_on_the_kick_off_places_in_the_teams_colours(self):
        self.assertIsNone(self.state("error"))
        self.assertEqual(self.state("frame"), replay_fixture.KICKOFF - 1)
        self.assertEqual(int(self.page.find_element("id", "slider").get_attribute("value")), replay_fixture.KICKOFF - 1)
        robots = self.robots()
        self.assertEqual(sorted(robots), ["L1", "R9"])
        radius = 0.25 * self.state("toScreen(1, 0)[0] - replay.toScreen(0, 0)[0]")
        # The team called Blue is blue, so ours is red, as in field.png and the report.
        self.assertColour(self.pixel(robots["L1"]["px"], robots["L1"]["py"] + 0.6 * radius), self.RED)
        self.assertColour(self.pixel(robots["R9"]["px"], robots["R9"]["py"] + 0.6 * radius), self.BLUE)
        # Frame 0 is the first with a robot in it.
        self.slide_to(0)
        self.assertEqual(len(self.state("robotsDrawn")), 2)

    def test_the_legend(self):
        legend = self.state("legend")
        kinds = [entry["kind"] for entry in legend]
        self.assertEqual(kinds, ["team", "team", "ball", "fall", "lying", "ghost"])
        self.assertIn("Moravelkin (left)", legend[0]["text"])
        self.assertIn("Blue (right)", legend[1]["text"])
        self.assertEqual(legend[0]["colour"], "rgb(%d, %d, %d)" % self.RED)
        self.assertEqual(legend[1]["colour"], "rgb(%d, %d, %d)" % self.BLUE)
        self.assertEqual(legend[3]["colour"], "rgb(%d, %d, %d)" % FALL)
        shown = self.page.find_element("id", "legend").text
        for entry in legend:
            self.assertIn(entry["text"], shown)

    def test_the_ball_trail(self):
        frame = 60
        self.slide_to(frame)
        trail = self.state("trailDrawn")
        # The last 2 s at 0.04 s a frame, newest first, from the ball's place now.
        self.assertEqual(len(trail), round(2 / replay_fixture.STEP) + 1)
        self.assertAlmostEqual(trail[0][0], 3.0 * frame / (replay_fixture.FRAMES - 1), places=2)
        self.assertAlmostEqual(trail[-1][0], 3.0 * (frame - 50) / (replay_fixture.FRAMES - 1), places=2)
        # Half a second back the trail shows brighter than the grass beside it.
        x = 3.0 * (frame - 12) / (replay_fixture.FRAMES - 1)
        on, beside = self.pixel(*self.state("toScreen(%f, 0)" % x)), self.pixel(*self.state("toScreen(%f, 0.5)" % x))
        self.assertGreater(sum(on), sum(beside) + 120, (on, beside))
        # Right after the first frame the trail is as short as the recording.
        self.slide_to(1)
        self.assertEqual(len(self.state("trailDrawn")), 2)

    def test_penalty_areas_and_goals(self):
        self.slide_to(0)
        for x, y in ((-10.5 + 1.8, 0.0), (10.5 - 1.8, 0.0), (-9.6, 1.95), (9.6, -1.95)):
            px, py = self.state("toScreen(%f, %f)" % (x, y))
            # A line's middle may fall between two pixels: the brightest of those around it.
            near = [self.pixel(px + dx, py + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
            self.assertColour(max(near, key=sum), (255, 255, 255))
        for x, y in ((-9.6, 0.5), (9.6, -0.5)):  # inside an area: grass
            self.assertColour(self.pixel(*self.state("toScreen(%f, %f)" % (x, y))), (0x3C, 0x8D, 0x3C))
        self.assertColour(self.pixel(*self.state("toScreen(-10.8, 0)")), self.RED)
        self.assertColour(self.pixel(*self.state("toScreen(10.8, 0)")), self.BLUE)

    def test_the_layout_does_not_move_while_it_plays(self):
        def layout():
            return self.page.execute_script(
                "return ['slider', 'hud', 'legend', 'field', 'play'].map(id => {"
                "const r = document.getElementById(id).getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })")

        self.slide_to(0)
        before = layout()
        for frame in (replay_fixture.KICKOFF + 5, replay_fixture.GOAL + 5, replay_fixture.FRAMES - 1):
            self.slide_to(frame)
            self.assertEqual(layout(), before, "frame %d" % frame)
        self.page.find_element("id", "play").click()
        browser.wait_for(self.page, "window.replay.frame > 0 && !window.replay.playing || window.replay.frame > 5",
                         timeout=20)
        self.assertEqual(layout(), before)
        self.page.find_element("id", "play").click()


class ReplayOneTeamTest(ReplayPageTest):
    """Our team alone on the field: the legend names no opponent."""
    FIXTURE = {"teams": ["Moravelkin (left)"], "left_only": True}
    test_the_slider_shows_the_recorded_frame = None
    test_falls_beliefs_and_the_score_as_the_match_goes_on = None
    test_play_moves_on_and_pause_stops = None

    def test_the_legend_names_the_one_team(self):
        legend = self.state("legend")
        teams = [entry for entry in legend if entry["kind"] == "team"]
        self.assertEqual([entry["text"] for entry in teams], ["\u25CF Moravelkin (left)"])
        self.assertEqual(teams[0]["colour"], "rgb(%d, %d, %d)" % rgb(colours.NAMED["blue"]))
        self.assertEqual(sorted(self.robots()), ["L1"])


def main():
    try:
        browser.check()
    except browser.BrowserUnavailable as error:
        print("%s: replay page checks skipped" % error)
        return SKIPPED
    result = unittest.main(exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
