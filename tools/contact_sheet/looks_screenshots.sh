#!/bin/bash
# The strip's looks through the real game: every variant on its title card, in play and in
# the photograph (and the carrot after the vegan level), then the skin tones and stacked
# accessories, composed into two contact sheets.
#   tools/contact_sheet/looks_screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
build=${1:-build}
out=${2:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game() { "$build/morvel" --headless --bundle-dir "$build/bundle" --seed 7 "$@" > /dev/null 2>&1; }
# A fresh data folder with saved files: folder, then name=content pairs.
folder() {
    local d=$work/$1
    shift
    mkdir -p "$d/documents"
    for kv in "$@"; do printf '%s' "${kv#*=}" > "$d/documents/${kv%%=*}"; done
}

variants=(morvel vegan uranium old rainbow pancake sausage arm money marker anchovy rick)
for v in "${variants[@]}"; do
    folder "$v" "morvelMod.json=\"$v\""
    # The card, then a toss that lands on the first level's pancake and its photograph.
    printf '8 screenshot %s\n10 down 200 300\n11 up\n82 down 192 300\n93 up\n112 screenshot %s\n128 down 192 300\n141 up\n330 screenshot %s\n' \
        "$work/$v-card.png" "$work/$v-play.png" "$work/$v-photo.png" > "$work/$v.txt"
    game --data-dir "$work/$v" --script "$work/$v.txt" --frames 330
done
# The vegan level won (the simulator's space), the next level's card and strip: a carrot.
vegan=$("$build/morvel" --list-levels --bundle-dir "$build/bundle" | python3 -c \
    'import json,sys; print(next(l["position"] for l in json.load(sys.stdin) if l["id"] == 303))')
folder carrot
printf 'start %s\n10 down 200 300\n11 up\n60 key space\n400 down 200 300\n401 up\n440 screenshot %s\n460 down 200 300\n461 up\n532 down 192 300\n543 up\n562 screenshot %s\n600 key space\n700 screenshot %s\n' \
    "$vegan" "$work/carrot-card.png" "$work/carrot-play.png" "$work/carrot-photo.png" > "$work/carrot.txt"
game --data-dir "$work/carrot" --script "$work/carrot.txt" --frames 700 --simulator

cells=()
for v in "${variants[@]}" carrot; do cells+=("$v-card=$work/$v-card.png" "$v-play=$work/$v-play.png" "$v-photo=$work/$v-photo.png"); done
"$build/morvel-sheets" --compose "$out/strip-variants.png" --columns 9 --cell 120 "${cells[@]}"

hands=(
    "tone 1|1|[]|morvel" "tone 2|2|[]|morvel" "tone 3|3|[]|morvel" "tone 4|4|[]|morvel" "tone 5|5|[]|morvel"
    "left arm, tone 4|4|[]|arm"
    "rings, nails, mouth, tattoo|2|[\"wedding\",\"diamond\",\"nails\",\"mouth\",\"tattoo\"]|morvel"
    "latex + diamond, tone 3|3|[\"latex\",\"diamond\"]|morvel"
    "oven + mouth, tone 4|4|[\"oven\",\"mouth\"]|morvel"
    "finger hands, tone 5|5|[\"fingerhands\",\"tattoo\",\"mouth\"]|morvel"
    "net, wedding, fhh|1|[\"net\",\"wedding\",\"fingerhandhands\"]|morvel"
    "biking + mouth|3|[\"robber\",\"mouth\",\"wedding\"]|morvel"
    "the One Ring|2|[\"mouth\",\"lotr\",\"tattoo\"]|morvel"
)
cells=()
for i in "${!hands[@]}"; do
    IFS='|' read -r label tone worn variant <<< "${hands[$i]}"
    folder "hand$i" "skinColor.json=$tone" "handAccessoires.json=$worn" "morvelMod.json=\"$variant\""
    printf '10 down 200 300\n11 up\n70 screenshot %s\n' "$work/hand$i.png" > "$work/hand$i.txt"
    game --data-dir "$work/hand$i" --script "$work/hand$i.txt" --frames 70
    cells+=("$label=$work/hand$i.png@0,20,260,300")
done
"$build/morvel-sheets" --compose "$out/skin-tones-and-accessories.png" --columns 7 --cell 220 "${cells[@]}"
