;;; emacs-ispell.el --- GNU Emacs checks a text through tessaly-spell -*- lexical-binding: t -*-

;; Run by emacs-ispell-test.sh in batch mode, once per step (TESSALY_STEP):
;; "first" checks the text with ispell-buffer and flyspell-buffer, replaces
;; one misspelling and adds the word "frobnicate" to the personal
;; dictionary the way ispell.el's "insert" answer does (*word, then # when
;; it saves); "again" checks the text in a new Emacs, where the added word
;; must pass. Stock settings for an ispell-compatible program: only
;; ispell-program-name is set, and the personal dictionary is saved without
;; a question, which batch mode could not answer. Exits with status 1 on the
;; first mismatch.

(require 'cl-lib)
(require 'ispell)
(require 'flyspell)

(setq ispell-program-name (getenv "TESSALY_SPELL")
      ispell-silently-savep t)

(defconst emacs-ispell-text
  "The quick brwon fox jumpd over the 'lazzy' dog.\nIt's the childrens' book, isn't it? A frobnicate knob.\n")

(defun emacs-ispell-expect (what got want)
  (if (equal got want)
      (message "ok: %s %S" what got)
    (message "FAIL: %s gave %S, expected %S" what got want)
    (kill-emacs 1)))

(defun emacs-ispell-check-buffer (answer)
  "Run `ispell-buffer' on the text in check-only form: ANSWER gives the
command loop's answer for each misspelt word. Return the words in order and
the text afterwards."
  (let (missed)
    (with-temp-buffer
      (insert emacs-ispell-text)
      (cl-letf (((symbol-function 'ispell-command-loop)
                 (lambda (_miss _guess word _start _end)
                   (push word missed)
                   (funcall answer word))))
        (ispell-buffer))
      (list (nreverse missed) (buffer-string)))))

(defun emacs-ispell-flyspell-words ()
  "The words `flyspell-buffer' marks in the text, in text order."
  (with-temp-buffer
    (insert emacs-ispell-text)
    (flyspell-mode 1)
    (flyspell-buffer)
    (mapcar (lambda (o) (buffer-substring-no-properties (overlay-start o) (overlay-end o)))
            (sort (seq-filter #'flyspell-overlay-p (overlays-in (point-min) (point-max)))
                  (lambda (a b) (< (overlay-start a) (overlay-start b)))))))

(let ((step (getenv "TESSALY_STEP"))
      (misspelt '("brwon" "jumpd" "lazzy" "childrens")))
  (cond
   ((equal step "first")
    (let ((result (emacs-ispell-check-buffer
                   (lambda (word)
                     (cond ((equal word "lazzy") "lazy")
                           ((equal word "frobnicate")
                            ;; What the "i" answer does; ispell-buffer
                            ;; saves (#) when it ends.
                            (ispell-send-string (concat "*" word "\n"))
                            (setq ispell-pdict-modified-p '(t))
                            nil))))))
      (emacs-ispell-expect "ispell-buffer" (car result) (append misspelt '("frobnicate")))
      ;; The replacement keeps the quotes around the word.
      (emacs-ispell-expect "replaced" (and (string-search "the 'lazy' dog" (cadr result)) t) t))
    (emacs-ispell-expect "flyspell-buffer" (emacs-ispell-flyspell-words) misspelt))
   ((equal step "again")
    (emacs-ispell-expect "ispell-buffer" (car (emacs-ispell-check-buffer #'ignore)) misspelt)
    (emacs-ispell-expect "flyspell-buffer" (emacs-ispell-flyspell-words) misspelt))
   (t (message "FAIL: TESSALY_STEP is %S" step)
      (kill-emacs 1))))
(ispell-kill-ispell t)
(kill-emacs 0)
