"""Each team keeps one colour in the replay page, field.png, roles.png and the report: blue on the
left and red on the right, unless a team's name is a colour's."""

import unittest

import toolpath  # noqa: F401

from simfield import colours


class TeamColoursTest(unittest.TestCase):
    CASES = [
        # (meta.json's team lines, the left team's colour, the right team's)
        ([], "blue", "red"),
        (["Moravelkin (left)"], "blue", "red"),
        (["Moravelkin (left)", "Moravelkin (right)"], "blue", "red"),
        (["Moravelkin (left)", "Blue (right, /teams/Blue)"], "red", "blue"),
        (["Red (left)", "Moravelkin (right)"], "red", "blue"),
        (["Red (left)", "Blue (right, /teams/Blue)"], "red", "blue"),
        (["Blue (left)", "blue (right, /teams/blue)"], "blue", "red"),  # the same colour twice
        (["Moravelkin (left)", "Orange_team (right, /t/Orange_team)"], "blue", "orange"),
        (["Green (left)", "Grey (right, /t)"], "green", "grey"),
        (["Moravelkin (left)", "Them (right, /teams/them (copy))"], "blue", "red"),
    ]

    def test_the_colour_of_each_side(self):
        for teams, left, right in self.CASES:
            with self.subTest(teams=teams):
                got = colours.team_colours({"teams": teams})
                self.assertEqual((got["L"]["word"], got["R"]["word"]), (left, right))
                self.assertEqual(got["L"]["colour"], colours.NAMED[left])
                self.assertNotEqual(got["L"]["colour"], got["R"]["colour"])

    def test_names_and_the_reports_line(self):
        got = colours.team_colours({"teams": ["Moravelkin (left)", "Blue (right, /teams/Blue)"]})
        self.assertEqual((got["L"]["name"], got["R"]["name"]), ("Moravelkin", "Blue"))
        self.assertEqual(colours.legend_line(got), "Colours: Moravelkin (left) red, Blue (right) blue")
        self.assertEqual(colours.legend_line(colours.team_colours({"teams": ["Moravelkin (left)"]})),
                         "Colours: Moravelkin (left) blue")
        self.assertEqual(colours.team_colours(None)["R"]["name"], None)


if __name__ == "__main__":
    unittest.main()
