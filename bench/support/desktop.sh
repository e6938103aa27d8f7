# Sourced by the capture benchmarks: a private Xvfb of the given size showing
# a picture over the whole screen, for as long as the run lasts.
#   start_desktop WORK WIDTH HEIGHT desktop|photo
# Sets DISPLAY; the caller's EXIT trap calls stop_desktop.
desktop_pids=()

stop_desktop() {
  ((${#desktop_pids[@]})) && kill "${desktop_pids[@]}" 2>/dev/null || true
  desktop_pids=()
}

# A desktop like a real one (flat areas, gradients, text and a photo-like
# part), or a photo-like picture over the whole screen.
draw_screen() {
  local out=$1 width=$2 height=$3 kind=$4
  if [[ $kind == photo ]]; then
    convert -size "${width}x${height}" plasma:fractal -seed 7 -blur 0x1 -depth 8 "$out"
    return
  fi
  convert -size "${width}x${height}" gradient:'#2c4f7c-#9fc5e8' \
    -fill white -draw 'rectangle 100,80 1100,900' -fill '#333333' -draw 'rectangle 100,80 1100,112' \
    -fill black -pointsize 18 \
    -draw "text 130,160 'The quick brown fox jumps over the lazy dog. 0123456789'" \
    -draw "text 130,200 'Lorem ipsum dolor sit amet, consectetur adipiscing elit.'" \
    \( -size 700x500 plasma:fractal -seed 4 -blur 0x1 \) -geometry +1150+300 -composite \
    -depth 8 "$out"
}

start_desktop() {
  local work=$1 width=$2 height=$3 kind=$4 number=""
  : > "$work/display-$width"
  exec 3<> "$work/display-$width"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 100); do number=$(head -n 1 "$work/display-$width" || true); [[ -n "$number" ]] && break; sleep 0.1; done
  export DISPLAY=":$number"
  draw_screen "$work/screen-$width-$kind.png" "$width" "$height" "$kind"
  # A window over the whole screen (a root background set by display would
  # go when display exits).
  display -geometry +0+0 -borderwidth 0 -immutable -title desktop "$work/screen-$width-$kind.png" &
  desktop_pids+=($!)
  for _ in $(seq 100); do xdotool search --onlyvisible --name "^desktop$" >/dev/null 2>&1 && break; sleep 0.05; done
  wait_painted "$work" "$work/screen-$width-$kind.png" "$width" "$height"
}

# Mapped is not yet painted (a large picture takes display a while): waits
# until a patch of the screen's middle and of its bottom right shows the
# picture's pixels.
wait_painted() {
  local work=$1 picture=$2 width=$3 height=$4 where
  for where in "64x64+$((width / 2))+$((height / 2))" "64x64+$((width - 64))+$((height - 64))"; do
    convert "$picture" -crop "$where" +repage "$work/expected.png"
    for _ in $(seq 200); do
      import -window root -crop "$where" +repage "$work/shown.png" 2>/dev/null &&
        [[ $(compare -metric AE "$work/expected.png" "$work/shown.png" null: 2>&1) == 0 ]] && break
      sleep 0.05
    done
  done
}
