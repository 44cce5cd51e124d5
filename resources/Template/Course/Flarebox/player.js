/*
 * Chapter player of a recorded course, shared by the desktop page
 * (Flarebox/index.html) and the phone view (Flarebox/Slides/index.html).
 *
 * The screen recording (Data/screen.mp4) is the one clock: the camera
 * recording (Data/video.mp4, which carries the microphone's sound) follows
 * it through play, pause, seeks, stalls and speed changes. The slide list
 * comes from Data/tavroPresentation.xml; a click on a slide seeks to its
 * time, and the slide being shown is highlighted while the video plays.
 * A fragment "#<chapterIndex>_<seconds>" (the links of the SCORM manifest)
 * starts the chapter at <seconds>. Every URL is relative to the page, so the
 * package works wherever it is served from.
 */
(function () {
    "use strict";

    /* Past this the camera jumps to the screen's time; below it, its speed is nudged. */
    var JUMP_SECONDS = 0.5;
    var NUDGE_SECONDS = 0.05;

    function noop() {}

    /* "HH:MM:SS" to seconds, split at the colons so hours past 99 read right. */
    function parseTime(text) {
        var parts = String(text || "").split(":");
        var seconds = 0;
        var weights = [3600, 60, 1];
        for (var i = 0; i < 3; i++) {
            var value = parseInt(parts[i], 10);
            if (parts[i] !== undefined && isFinite(value) && value > 0) {
                seconds += value * weights[i];
            }
        }
        return seconds;
    }

    function pad(number) {
        return number < 10 ? "0" + number : String(number);
    }

    function formatTime(seconds) {
        if (!isFinite(seconds) || seconds < 0) {
            seconds = 0;
        }
        seconds = Math.floor(seconds);
        var hours = Math.floor(seconds / 3600);
        var minutes = Math.floor(seconds % 3600 / 60);
        var rest = seconds % 60;
        return hours > 0 ? hours + ":" + pad(minutes) + ":" + pad(rest) : pad(minutes) + ":" + pad(rest);
    }

    /* Only paths inside the package are followed: no scheme, no absolute path. */
    function isPackagePath(path) {
        return !!path && !/^[a-z][a-z0-9+.\-]*:/i.test(path) && path.charAt(0) !== "/" && path.charAt(0) !== "\\";
    }

    function childText(element, name) {
        for (var child = element.firstElementChild; child; child = child.nextElementSibling) {
            if (child.localName === name) {
                return child.textContent.trim();
            }
        }
        return "";
    }

    function fetchXml(url) {
        return fetch(url, { cache: "no-cache" }).then(function (response) {
            if (!response.ok) {
                throw new Error(url + ": HTTP " + response.status);
            }
            return response.text();
        }).then(function (text) {
            var parsed = new DOMParser().parseFromString(text, "application/xml");
            if (parsed.getElementsByTagName("parsererror").length > 0) {
                throw new Error(url + ": not well-formed");
            }
            return parsed;
        });
    }

    function readPresentation(parsed) {
        var root = parsed.documentElement;
        var properties = null;
        var slidesElement = null;
        for (var child = root.firstElementChild; child; child = child.nextElementSibling) {
            if (child.localName === "properties") {
                properties = child;
            } else if (child.localName === "slides") {
                slidesElement = child;
            }
        }
        var presentation = {
            title: properties ? childText(properties, "title") || childText(properties, "presentationtitle") : "",
            created: properties ? childText(properties, "creationdate") : "",
            totalTime: properties ? childText(properties, "totaltime") : "",
            slides: []
        };
        if (slidesElement) {
            for (var slide = slidesElement.firstElementChild; slide; slide = slide.nextElementSibling) {
                if (slide.localName !== "slide") {
                    continue;
                }
                var image = childText(slide, "slideimage");
                presentation.slides.push({
                    title: childText(slide, "title"),
                    seconds: parseTime(childText(slide, "time")),
                    image: isPackagePath(image) ? image : ""
                });
            }
        }
        return presentation;
    }

    /* The seconds of "#<chapterIndex>_<seconds>", or null. */
    function fragmentSeconds() {
        var match = /^#(\d+)_(\d+(?:\.\d+)?)$/.exec(window.location.hash);
        return match ? parseFloat(match[2]) : null;
    }

    /* The name of the folder `level` folders above the page (1 = the page's own folder). */
    function folderAbove(level) {
        var folders = window.location.pathname.split("/");
        folders.pop();
        var name = folders[folders.length - level] || "";
        try {
            return decodeURIComponent(name);
        } catch (e) {
            return name;
        }
    }

    /* The SCORM 1.2 run-time API of a learning platform that hosts the page, if any. */
    function findScormApi() {
        var candidate = window;
        for (var depth = 0; depth < 12 && candidate; depth++) {
            try {
                if (candidate.API && typeof candidate.API.LMSInitialize === "function") {
                    return candidate.API;
                }
            } catch (e) {
                break; /* a frame of another origin */
            }
            if (candidate.parent === candidate) {
                break;
            }
            candidate = candidate.parent;
        }
        try {
            if (window.opener && window.opener.API && typeof window.opener.API.LMSInitialize === "function") {
                return window.opener.API;
            }
        } catch (e) {
            /* another origin */
        }
        return null;
    }

    function start(options) {
        var base = options.base || "";
        var screenVideo = options.screenVideo;
        var cameraVideo = options.cameraVideo;
        var list = options.list;
        var slides = [];
        var activeIndex = -1;
        var cameraReady = false;
        var pendingSeek = null;
        var dragging = false;

        function setText(element, text) {
            if (element) {
                element.textContent = text;
            }
        }

        function setState(element, state) {
            if (element) {
                element.setAttribute("data-state", state);
            }
        }

        /* ---- the camera follows the screen ---- */

        function cameraUsable() {
            return !!cameraVideo && cameraReady && !cameraVideo.error;
        }

        function cameraEnd() {
            return isFinite(cameraVideo.duration) ? cameraVideo.duration : Infinity;
        }

        function screenRunning() {
            return !screenVideo.paused && !screenVideo.ended && !screenVideo.seeking && screenVideo.readyState >= 3;
        }

        function follow(forceJump) {
            if (!cameraUsable()) {
                return;
            }
            var time = screenVideo.currentTime;
            var pastEnd = time >= cameraEnd();
            var drift = time - cameraVideo.currentTime;
            if (!pastEnd && (forceJump || Math.abs(drift) > JUMP_SECONDS)) {
                cameraVideo.currentTime = time;
                drift = 0;
            }
            var rate = screenVideo.playbackRate || 1;
            if (Math.abs(drift) > NUDGE_SECONDS) {
                rate *= 1 + Math.max(-0.1, Math.min(0.1, drift * 0.5));
            }
            if (Math.abs(cameraVideo.playbackRate - rate) > 0.001) {
                cameraVideo.playbackRate = rate;
            }
            if (screenRunning() && !pastEnd) {
                if (cameraVideo.paused) {
                    cameraVideo.play().catch(onPlayRefused);
                }
            } else if (!cameraVideo.paused) {
                cameraVideo.pause();
            }
        }

        /* A browser that refuses sound without a click: both wait for the click. */
        function onPlayRefused(error) {
            if (error && error.name === "NotAllowedError") {
                screenVideo.pause();
                if (cameraVideo) {
                    cameraVideo.pause();
                }
            }
        }

        function play() {
            if (screenVideo.ended) {
                screenVideo.currentTime = 0;
            }
            var attempt = screenVideo.play();
            if (attempt && attempt.catch) {
                attempt.catch(onPlayRefused);
            }
            if (cameraUsable() && screenVideo.currentTime < cameraEnd()) {
                follow(true);
                cameraVideo.play().catch(onPlayRefused);
            }
        }

        function togglePlay() {
            if (screenVideo.paused || screenVideo.ended) {
                play();
            } else {
                screenVideo.pause();
            }
        }

        function seekTo(seconds, thenPlay) {
            if (screenVideo.readyState < 1) {
                pendingSeek = { seconds: seconds, play: thenPlay };
                return;
            }
            var duration = isFinite(screenVideo.duration) ? screenVideo.duration : seconds;
            screenVideo.currentTime = Math.max(0, Math.min(seconds, duration));
            follow(true);
            updateActive();
            if (thenPlay) {
                play();
            }
        }

        ["play", "playing", "pause", "waiting", "seeking", "seeked", "ended", "ratechange"].forEach(function (name) {
            screenVideo.addEventListener(name, function () {
                follow(name === "seeked");
                updateControls();
            });
        });
        screenVideo.addEventListener("timeupdate", function () {
            follow(false);
            updateActive();
            updateControls();
        });
        screenVideo.addEventListener("loadedmetadata", function () {
            if (pendingSeek) {
                var request = pendingSeek;
                pendingSeek = null;
                seekTo(request.seconds, request.play);
            }
            placeTicks();
            updateControls();
        });
        screenVideo.addEventListener("error", function () {
            setState(options.screenBox, "error");
        });
        screenVideo.addEventListener("ended", function () {
            var api = options.scormApi;
            if (api) {
                try {
                    api.LMSSetValue("cmi.core.lesson_status", "completed");
                    api.LMSCommit("");
                } catch (e) {
                    /* the platform's business */
                }
            }
        });

        if (cameraVideo) {
            cameraVideo.addEventListener("loadedmetadata", function () {
                cameraReady = true;
                setState(options.cameraBox, "ready");
                follow(true);
            });
            cameraVideo.addEventListener("error", function () {
                cameraReady = false;
                setState(options.cameraBox, "error");
            });
            cameraVideo.addEventListener("volumechange", updateControls);
        }

        /* ---- the slide list ---- */

        function updateActive() {
            if (slides.length === 0) {
                return;
            }
            var time = screenVideo.currentTime + 0.2;
            var best = -1;
            for (var i = 0; i < slides.length; i++) {
                if (slides[i].seconds <= time && (best < 0 || slides[i].seconds >= slides[best].seconds)) {
                    best = i;
                }
            }
            if (best === activeIndex) {
                return;
            }
            if (activeIndex >= 0) {
                slides[activeIndex].element.classList.remove("active");
                slides[activeIndex].element.removeAttribute("aria-current");
            }
            activeIndex = best;
            if (best >= 0) {
                var item = slides[best].element;
                item.classList.add("active");
                item.setAttribute("aria-current", "true");
                keepInView(item);
            }
        }

        /* Scrolls the list, never the page, so that the active slide shows whole, centred when it was not. */
        function keepInView(item) {
            var top = item.offsetTop;
            var bottom = top + item.offsetHeight;
            if (list.scrollHeight <= list.clientHeight || (top >= list.scrollTop && bottom <= list.scrollTop + list.clientHeight)) {
                return;
            }
            list.scrollTop = Math.max(0, top - (list.clientHeight - item.offsetHeight) / 2);
        }

        function buildSlide(slide, index) {
            var item = document.createElement("li");
            item.className = "slide";
            item.tabIndex = 0;
            item.setAttribute("role", "button");
            item.setAttribute("data-seconds", String(slide.seconds));

            var thumb = document.createElement("div");
            thumb.className = "slide-thumb";
            var number = document.createElement("span");
            number.className = "slide-number";
            number.textContent = String(index + 1);
            thumb.appendChild(number);
            if (slide.image) {
                var picture = document.createElement("img");
                picture.alt = "";
                picture.decoding = "async";
                picture.addEventListener("error", function () {
                    thumb.classList.add("no-image");
                    picture.remove();
                });
                picture.src = base + slide.image;
                thumb.appendChild(picture);
            } else {
                thumb.classList.add("no-image");
            }

            var text = document.createElement("div");
            text.className = "slide-text";
            var title = document.createElement("div");
            title.className = "slide-title";
            title.textContent = slide.title || "第 " + (index + 1) + " 页";
            title.title = title.textContent;
            var time = document.createElement("div");
            time.className = "slide-time";
            time.textContent = formatTime(slide.seconds);
            text.appendChild(title);
            text.appendChild(time);

            item.appendChild(thumb);
            item.appendChild(text);
            item.addEventListener("click", function () {
                seekTo(slide.seconds, true);
            });
            item.addEventListener("keydown", function (event) {
                if (event.key === "Enter" || event.key === " ") {
                    event.preventDefault();
                    seekTo(slide.seconds, true);
                }
            });
            slide.element = item;
            return item;
        }

        function showPresentation(presentation) {
            if (presentation.title) {
                setText(options.title, presentation.title);
                document.title = presentation.title;
            }
            var facts = [];
            if (presentation.created) {
                facts.push("录制于 " + presentation.created);
            }
            if (presentation.totalTime) {
                facts.push("时长 " + formatTime(parseTime(presentation.totalTime)));
            }
            setText(options.info, facts.join(" · "));

            slides = presentation.slides;
            list.textContent = "";
            slides.forEach(function (slide, index) {
                list.appendChild(buildSlide(slide, index));
            });
            setText(options.slideCount, slides.length > 0 ? String(slides.length) : "");
            setState(options.listBox, slides.length > 0 ? "ready" : "empty");
            activeIndex = -1;
            updateActive();
            placeTicks();
        }

        /* ---- the control bar (desktop page only) ---- */

        function placeTicks() {
            var ticks = options.ticks;
            if (!ticks || !isFinite(screenVideo.duration) || screenVideo.duration <= 0) {
                return;
            }
            ticks.textContent = "";
            slides.forEach(function (slide) {
                if (slide.seconds <= 0 || slide.seconds > screenVideo.duration) {
                    return;
                }
                var tick = document.createElement("span");
                tick.className = "tick";
                tick.style.left = (slide.seconds / screenVideo.duration * 100) + "%";
                tick.title = (slide.title || "") + " " + formatTime(slide.seconds);
                ticks.appendChild(tick);
            });
        }

        function updateControls() {
            var playing = !screenVideo.paused && !screenVideo.ended;
            setState(options.playButton, playing ? "playing" : "paused");
            if (options.playButton) {
                options.playButton.setAttribute("aria-label", playing ? "暂停" : "播放");
                options.playButton.title = playing ? "暂停" : "播放";
            }
            if (options.screenBox && options.screenBox.getAttribute("data-state") !== "error") {
                setState(options.screenBox, playing ? "playing" : "paused");
            }
            var duration = isFinite(screenVideo.duration) ? screenVideo.duration : 0;
            setText(options.time, formatTime(screenVideo.currentTime) + " / " + formatTime(duration));
            if (options.progress && !dragging) {
                options.progress.max = String(duration || 0);
                options.progress.value = String(screenVideo.currentTime);
            }
            if (options.progress) {
                var share = duration > 0 ? screenVideo.currentTime / duration * 100 : 0;
                options.progress.style.setProperty("--progress", share + "%");
            }
            if (options.muteButton && cameraVideo) {
                setState(options.muteButton, cameraVideo.muted ? "muted" : "sound");
                options.muteButton.title = cameraVideo.muted ? "打开声音" : "静音";
            }
        }

        if (options.playButton) {
            options.playButton.addEventListener("click", togglePlay);
        }
        if (options.bigPlayButton) {
            options.bigPlayButton.addEventListener("click", togglePlay);
        }
        if (options.screenClickToggles) {
            screenVideo.addEventListener("click", togglePlay);
        }
        if (options.progress) {
            options.progress.addEventListener("input", function () {
                dragging = true;
                screenVideo.currentTime = parseFloat(options.progress.value) || 0;
                updateControls();
            });
            options.progress.addEventListener("change", function () {
                dragging = false;
                follow(true);
            });
        }
        if (options.muteButton && cameraVideo) {
            options.muteButton.addEventListener("click", function () {
                cameraVideo.muted = !cameraVideo.muted;
            });
        }
        if (options.fullscreenButton && options.fullscreenTarget) {
            options.fullscreenButton.addEventListener("click", function () {
                if (document.fullscreenElement) {
                    document.exitFullscreen().catch(noop);
                } else if (options.fullscreenTarget.requestFullscreen) {
                    options.fullscreenTarget.requestFullscreen().catch(noop);
                }
            });
        }
        if (options.keyboard) {
            document.addEventListener("keydown", function (event) {
                var tag = event.target && event.target.tagName;
                if (tag === "INPUT" || tag === "SELECT" || tag === "TEXTAREA" || event.altKey || event.ctrlKey || event.metaKey) {
                    return;
                }
                /* A focused button or slide handles its own space key. */
                var ownSpace = tag === "BUTTON" || (event.target.classList && event.target.classList.contains("slide"));
                if (event.key === " " && !ownSpace) {
                    event.preventDefault();
                    togglePlay();
                } else if (event.key === "ArrowLeft") {
                    seekTo(screenVideo.currentTime - 5, !screenVideo.paused);
                } else if (event.key === "ArrowRight") {
                    seekTo(screenVideo.currentTime + 5, !screenVideo.paused);
                }
            });
        }

        /* ---- the chapter choice, from the course's navigate/navigate.xml ---- */

        function showChapters(navigation) {
            var select = options.chapterSelect;
            var entries = [];
            for (var entry = navigation.documentElement.firstElementChild; entry; entry = entry.nextElementSibling) {
                var href = childText(entry, "href");
                if (entry.localName === "navigate" && /^\d+$/.test(href)) {
                    entries.push({ href: href, title: childText(entry, "description") || href });
                }
            }
            if (entries.length < 2) {
                return;
            }
            var current = folderAbove(options.chapterLevel);
            select.textContent = "";
            entries.forEach(function (chapter, index) {
                var option = document.createElement("option");
                option.value = chapter.href;
                option.textContent = (index + 1) + ". " + chapter.title;
                option.selected = chapter.href === current;
                select.appendChild(option);
            });
            select.addEventListener("change", function () {
                window.location.href = options.courseRoot + encodeURIComponent(select.value) + "/" + options.chapterPage;
            });
            setState(options.chapterBox, "ready");
        }

        /* ---- start ---- */

        var api = findScormApi();
        if (api) {
            try {
                api.LMSInitialize("");
                options.scormApi = api;
                window.addEventListener("pagehide", function () {
                    try {
                        api.LMSFinish("");
                    } catch (e) {
                        /* the platform's business */
                    }
                });
            } catch (e) {
                options.scormApi = null;
            }
        }

        /*
         * The sound is on the camera recording. With the browser's own
         * controls on the screen video (phone view) its volume and mute
         * switch steer the camera's sound; otherwise the screen stays muted.
         */
        if (options.screenControlsSound && cameraVideo) {
            screenVideo.addEventListener("volumechange", function () {
                cameraVideo.muted = screenVideo.muted;
                cameraVideo.volume = screenVideo.volume;
            });
        } else {
            screenVideo.muted = true;
        }
        var startAt = fragmentSeconds();
        if (startAt !== null) {
            seekTo(startAt, true);
        }
        window.addEventListener("hashchange", function () {
            var seconds = fragmentSeconds();
            if (seconds !== null) {
                seekTo(seconds, true);
            }
        });

        setState(options.listBox, "loading");
        fetchXml(base + "Data/tavroPresentation.xml").then(readPresentation).then(showPresentation).catch(function () {
            setState(options.listBox, "error");
        });
        if (options.chapterSelect) {
            fetchXml(options.courseRoot + "navigate/navigate.xml").then(showChapters).catch(noop);
        }
        updateControls();
    }

    window.TavroPlayer = { start: start, parseTime: parseTime, formatTime: formatTime };
})();
