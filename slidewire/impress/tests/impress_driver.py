"""Drives the office for the adapter's end-to-end test over UNO.

  impress_driver.py make <folder> <profile>
      starts a headless office of its own on the profile, makes the test's
      three-slide presentation and saves it as <folder>/show.odp and
      <folder>/show.pptx, then ends that office. The third slide holds no
      text, only a blue rectangle (RECTANGLE_COLOR at RECTANGLE_PLACE) that
      the slide's main sequence makes appear on the first click.
  impress_driver.py show <pipe> <presentation> <listener output> full|brief [<hold file>]
      attaches to the office on the pipe, waits for the presentation, starts
      its show and paces it by what the receiver got (the lines of
      "ipc-send --listen"): full shows the three slides, runs the third
      slide's click effect, switches the red pen on and, once the hold file
      exists (when one is named), ends the show; brief ends it after the
      first slide. Then it ends the office.

Every wait has a deadline; a missed one ends the driver with status 1.
"""

import os
import subprocess
import sys
import time

import uno
import unohelper
from com.sun.star.animations.AnimationFill import HOLD
from com.sun.star.animations.EventTrigger import ON_NEXT
from com.sun.star.beans import NamedValue, PropertyValue
from com.sun.star.presentation.EffectNodeType import MAIN_SEQUENCE, ON_CLICK
from com.sun.star.presentation.EffectPresetClass import ENTRANCE
from com.sun.star.presentation import XSlideShowListener

STEP_LIMIT = 180.0

# A show started in the first moment after the document opened runs without
# its event loop: its slides change, but no transition, effect or sequence
# ever begins or ends (seen with the office 7.4 under Xvfb, with and without
# the adapter attached). Started a second later it runs normally.
SETTLE_SECONDS = 3.0

# The third slide's rectangle, in 1/100 mm on the slide (x, y, width, height).
RECTANGLE_PLACE = (6000, 5000, 16000, 8000)
RECTANGLE_COLOR = 0x2060C0


def log(text):
    print("impress_driver: " + text, flush=True)


def wait_for(what, condition, limit=STEP_LIMIT):
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            log("gave up waiting for " + what)
            sys.exit(1)
        time.sleep(0.1)


def connect(pipe, limit=STEP_LIMIT):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe

    def attempt():
        try:
            return resolver.resolve(url)
        except Exception:
            return None

    context = wait_for("the office on the pipe " + pipe, attempt, limit)
    return context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context), context


def prop(name, value):
    result = PropertyValue()
    result.Name = name
    result.Value = value
    return result


def named(name, value):
    result = NamedValue()
    result.Name = name
    result.Value = value
    return result


def add_click_entrance(context, page, shape):
    """Gives the page's main sequence one effect started by a click that
    makes shape appear, built as the office's own effects are: the timing
    root holds the main sequence, which holds one container for the click,
    one for the effects that run together, and the effect with its node type
    and preset, whose only child sets the shape visible."""
    def node(service, **properties):
        result = context.ServiceManager.createInstanceWithContext("com.sun.star.animations." + service, context)
        for name, value in properties.items():
            setattr(result, name, value)
        return result

    sequence = node("SequenceTimeContainer", UserData=(named("node-type", MAIN_SEQUENCE),))
    page.AnimationNode.appendChild(sequence)
    click = uno.createUnoStruct("com.sun.star.animations.Event")
    click.Trigger = ON_NEXT
    on_click = node("ParallelTimeContainer", Begin=click)
    sequence.appendChild(on_click)
    together = node("ParallelTimeContainer", Begin=0.0)
    on_click.appendChild(together)
    effect = node("ParallelTimeContainer", Begin=0.0, Fill=HOLD,
                  UserData=(named("node-type", ON_CLICK), named("preset-class", ENTRANCE),
                            named("preset-id", "ooo-entrance-appear")))
    together.appendChild(effect)
    # The office's own visibility sets take a boolean; a string is not saved in its format.
    effect.appendChild(node("AnimateSet", Begin=0.0, Duration=0.001, Fill=HOLD, Target=shape,
                            AttributeName="Visibility", To=True))


class MainSequenceWatch(unohelper.Base, XSlideShowListener):
    """Counts the main sequences the show has begun: the click for an effect
    is sent once its slide's main sequence waits for it, since a click that
    no effect waits for moves the show on to the next slide."""

    def __init__(self):
        self.begun = 0

    def beginEvent(self, node):
        if any(value.Name == "node-type" and value.Value == MAIN_SEQUENCE for value in node.UserData):
            self.begun += 1

    def endEvent(self, node):
        pass

    def repeat(self, node, count):
        pass

    def paused(self):
        pass

    def resumed(self):
        pass

    def slideTransitionStarted(self):
        pass

    def slideTransitionEnded(self):
        pass

    def slideAnimationsEnded(self):
        pass

    def slideEnded(self, reverse):
        pass

    def hyperLinkClicked(self, link):
        pass

    def disposing(self, source):
        pass


def received_texts(listener_output):
    """The texts the receiver got so far, decoded."""
    texts = []
    try:
        with open(listener_output, "r", encoding="ascii", errors="replace") as file:
            for line in file:
                if not line.endswith("\n"):
                    break
                fields = line.split()
                if len(fields) == 5:
                    texts.append(bytes.fromhex(fields[4]).rstrip(b"\0").decode("gb18030", "replace"))
    except FileNotFoundError:
        pass
    return texts


def count_code(listener_output, code):
    return sum(1 for text in received_texts(listener_output) if text.startswith(code))


def make(folder, profile):
    pipe = "tavro-make-%d" % os.getpid()
    office = subprocess.Popen([
        "soffice", "--headless", "--invisible", "--norestore", "--nologo",
        "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
        "--accept=pipe,name=%s;urp;" % pipe])
    try:
        desktop, context = connect(pipe)
        # The shows run in this profile later: no tip of the day over them.
        provider = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.configuration.ConfigurationProvider", context)
        misc = provider.createInstanceWithArguments(
            "com.sun.star.configuration.ConfigurationUpdateAccess",
            (prop("nodepath", "/org.openoffice.Office.Common/Misc"),))
        misc.ShowTipOfTheDay = False
        misc.commitChanges()

        doc = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (prop("Hidden", True),))
        pages = doc.DrawPages
        while pages.Count < 3:
            pages.insertNewByIndex(pages.Count - 1)
        for index in range(3):
            page = pages.getByIndex(index)
            page.Layout = 20  # blank
            while page.Count > 0:
                page.remove(page.getByIndex(0))

        title = doc.createInstance("com.sun.star.presentation.TitleTextShape")
        pages.getByIndex(0).add(title)
        title.Position = uno.createUnoStruct("com.sun.star.awt.Point", 2000, 2000)
        title.Size = uno.createUnoStruct("com.sun.star.awt.Size", 24000, 3000)
        title.String = "第一课：认识幻灯片"

        box = doc.createInstance("com.sun.star.drawing.TextShape")
        pages.getByIndex(1).add(box)
        box.Position = uno.createUnoStruct("com.sun.star.awt.Point", 2000, 5000)
        box.Size = uno.createUnoStruct("com.sun.star.awt.Size", 20000, 4000)
        box.String = "概述。本课讲三件事"

        # A shape without text leaves the third slide's title to the
        # fallback; it shows only after the click, as a build of the show.
        rectangle = doc.createInstance("com.sun.star.drawing.RectangleShape")
        pages.getByIndex(2).add(rectangle)
        rectangle.Position = uno.createUnoStruct("com.sun.star.awt.Point", *RECTANGLE_PLACE[:2])
        rectangle.Size = uno.createUnoStruct("com.sun.star.awt.Size", *RECTANGLE_PLACE[2:])
        rectangle.FillColor = RECTANGLE_COLOR
        rectangle.LineStyle = uno.Enum("com.sun.star.drawing.LineStyle", "NONE")
        add_click_entrance(context, pages.getByIndex(2), rectangle)

        doc.storeToURL(uno.systemPathToFileUrl(os.path.join(folder, "show.odp")), (prop("FilterName", "impress8"),))
        doc.storeToURL(uno.systemPathToFileUrl(os.path.join(folder, "show.pptx")),
                       (prop("FilterName", "Impress MS PowerPoint 2007 XML"),))
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes with the office
        office.wait(timeout=STEP_LIMIT)
    finally:
        if office.poll() is None:
            office.kill()
    log("made show.odp and show.pptx")


def show(pipe, presentation, listener_output, mode, hold_file):
    desktop, _ = connect(pipe)
    url = uno.systemPathToFileUrl(os.path.abspath(presentation))

    def document():
        try:
            for component in desktop.Components:
                if hasattr(component, "getURL") and component.getURL() == url:
                    return component
        except Exception:
            return None
        return None

    doc = wait_for("the presentation to open", document)
    time.sleep(SETTLE_SECONDS)
    try:
        pace(doc.Presentation, listener_output, mode, hold_file)
    except BaseException:
        # The office refuses to end while a show runs.
        try:
            doc.Presentation.end()
        except Exception:
            pass
        raise
    finally:
        # After a missed deadline too: the office's end ends the adapter,
        # so the test fails at once instead of at its own limit.
        try:
            doc.setModified(False)
            desktop.terminate()
        except Exception:
            pass  # the bridge goes with the office
        log("office asked to end")


def pace(show, listener_output, mode, hold_file):
    show.start()
    log("show started")
    wait_for("the first slide's thumbnail message", lambda: count_code(listener_output, "&3") >= 1)
    if mode == "full":
        controller = wait_for("the show's controller", lambda: show.Controller)
        watch = MainSequenceWatch()
        controller.addSlideShowListener(watch)
        for slide in (2, 3):
            controller.gotoNextSlide()
            wait_for("slide %d's thumbnail message" % slide,
                     lambda: count_code(listener_output, "&3") >= slide)
        # Only the third slide has a main sequence.
        wait_for("the third slide's main sequence (none begins in a show without its event loop)",
                 lambda: watch.begun >= 1)
        controller.gotoNextEffect()
        wait_for("the build message of the click effect", lambda: count_code(listener_output, "&6") >= 1)
        controller.UsePen = True
        controller.PenColor = 0xFF0000
        wait_for("the pointer message of the pen", lambda: count_code(listener_output, "&4") >= 1)
        if hold_file:
            wait_for("the hold file " + hold_file, lambda: os.path.exists(hold_file))
    show.end()
    wait_for("the show's end message", lambda: count_code(listener_output, "&5") >= 1)
    log("show ended")


def main(argv):
    if len(argv) == 4 and argv[1] == "make":
        make(argv[2], argv[3])
    elif len(argv) in (6, 7) and argv[1] == "show" and argv[5] in ("full", "brief"):
        show(argv[2], argv[3], argv[4], argv[5], argv[6] if len(argv) == 7 else None)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
