"""Drives the office for the adapter's end-to-end test over UNO.

  impress_driver.py make <folder> <profile>
      starts a headless office of its own on the profile, makes the test's
      three-slide presentation and saves it as <folder>/show.odp and
      <folder>/show.pptx, then ends that office.
  impress_driver.py show <pipe> <presentation> <listener output> full|brief
      attaches to the office on the pipe, waits for the presentation, starts
      its show and paces it by what the receiver got (the lines of
      "ipc-send --listen"): full shows the three slides, switches the red pen
      on and ends the show; brief ends it after the first slide. Then it ends
      the office.

Every wait has a deadline; a missed one ends the driver with status 1.
"""

import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue

STEP_LIMIT = 180.0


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


def show(pipe, presentation, listener_output, mode):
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
    show = doc.Presentation
    show.start()
    log("show started")
    wait_for("the first slide's thumbnail message", lambda: count_code(listener_output, "&3") >= 1)
    if mode == "full":
        controller = wait_for("the show's controller", lambda: show.Controller)
        for slide in (2, 3):
            controller.gotoNextSlide()
            wait_for("slide %d's thumbnail message" % slide,
                     lambda: count_code(listener_output, "&3") >= slide)
        controller.UsePen = True
        controller.PenColor = 0xFF0000
        wait_for("the pointer message of the pen", lambda: count_code(listener_output, "&4") >= 1)
    show.end()
    wait_for("the show's end message", lambda: count_code(listener_output, "&5") >= 1)
    log("show ended")
    doc.setModified(False)
    try:
        desktop.terminate()
    except Exception:
        pass  # the bridge goes with the office
    log("office asked to end")


def main(argv):
    if len(argv) == 4 and argv[1] == "make":
        make(argv[2], argv[3])
    elif len(argv) == 6 and argv[1] == "show" and argv[5] in ("full", "brief"):
        show(argv[2], argv[3], argv[4], argv[5])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
