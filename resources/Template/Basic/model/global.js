/*
 * Helpers of the course catalogue page (index.htm). The page sends phones
 * and tablets to the first chapter's phone view:
 *   if(!IsPC()){document.location.href = "../"+GetCoursePath(1) + "/001/Flarebox/Slides/index.html";}
 */

/* False on phones and tablets, true on desktop browsers. */
function IsPC() {
    var agent = navigator.userAgent || "";
    if (/Android|iPhone|iPad|iPod|Windows Phone|IEMobile|BlackBerry|BB10|webOS|Opera Mini|Mobile|Kindle|Silk|HarmonyOS/i.test(agent)) {
        return false;
    }
    /* iPadOS asks for desktop pages with a Mac agent; its touch screen gives it away. */
    if (/Macintosh/.test(agent) && navigator.maxTouchPoints > 1) {
        return false;
    }
    return true;
}

/*
 * The URL-encoded name of the folder n levels up from this page: 1 is the
 * folder that holds the page (the course folder for index.htm), 2 its
 * parent, and so on. When the page lies too close to the server's root for
 * that, the result is ".", which keeps "../" + result + "/..." inside the site.
 */
function GetCoursePath(n) {
    var folders = window.location.pathname.split("/");
    folders.pop(); /* the page's own file name ("" for a folder URL) */
    var level = (typeof n === "number" && n >= 1) ? Math.floor(n) : 1;
    var index = folders.length - level;
    if (index < 1 || folders[index] === "") {
        return ".";
    }
    var name = folders[index];
    try {
        name = decodeURIComponent(name);
    } catch (e) {
        /* Not UTF-8 percent-encoding: pass the segment on as the browser gave it. */
        return name;
    }
    return encodeURIComponent(name);
}
