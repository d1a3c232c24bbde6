#!/usr/bin/env bash
# Checks the layer table of src/ from the sources themselves:
#   - a folder of src/ includes only itself and folders of lower layers;
#   - its CMakeLists.txt links exactly the folders its sources include, so the
#     arrows written there are the arrows in the code; the same holds for the
#     programs in tools/, which stand above every layer;
#   - the README's layout table lists the folders in the same order.
#   tools/check-layers.sh [ROOT]    (ROOT defaults to the repository)
# Prints the derived include graph; ends with 1 and a line per fault when any.
set -euo pipefail

# The layers from the bottom up. A folder may include only folders to its left.
layers=(foundation markup properties platform render elements textor library naming processing localization textdoc documents app)

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
src=$root/src
faults=0

fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}

declare -A rank_of=()
for i in "${!layers[@]}"; do
  rank_of[${layers[$i]}]=$i
done
include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"]'

# The folders to check, as paths below root.
folders=()
for dir in "$src"/*/ "$root"/tools/*/; do
  dir=${dir%/}
  folders+=("${dir#"$root"/}")
done

for path in "${folders[@]}"; do
  folder=${path#*/}
  if [[ $path == src/* ]]; then
    rank=${rank_of[$folder]:--1}
    if ((rank < 0)); then
      fault "$path: not in the layer order at the top of tools/check-layers.sh"
      continue
    fi
  else
    rank=${#layers[@]}
  fi

  # Every include of a folder of src/, quoted or in angle brackets, as
  # "file:line:included-folder/rest".
  declare -A included=()
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ ${rest#*:} =~ $include_pattern ]] || continue
    target=${BASH_REMATCH[1]}
    where="${file#"$root"/}:$line"
    if [[ $target == *../* ]]; then
      fault "$where: includes $target by a relative path; name the folder instead"
      continue
    fi
    [[ $target == */* ]] || continue
    other=${target%%/*}
    [[ -d $src/$other ]] || continue
    [[ $other == "$folder" ]] && continue
    other_rank=${rank_of[$other]:--1}
    if ((other_rank < 0)); then
      fault "$where: $folder includes $target, but $other is not in the layer order"
    elif ((other_rank > rank)); then
      fault "$where: $folder includes $target, but $other is a higher layer"
    fi
    included[$other]=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$root/$path" \
             --include='*.h' --include='*.cpp' || true)

  # The folders the CMakeLists.txt links, from every target_link_libraries call.
  declare -A linked=()
  cmake_file=$root/$path/CMakeLists.txt
  if [[ -f $cmake_file ]]; then
    while IFS= read -r library; do
      other=${library#tessel_}
      [[ $other == "$folder" || ! -d $src/$other ]] && continue
      linked[$other]=1
    done < <(sed 's/#.*//' "$cmake_file" | tr '\n' ' ' |
               grep -oE 'target_link_libraries\([^)]*\)' |
               sed -E 's/^target_link_libraries\([[:space:]]*[^[:space:]]+//' |
               grep -oE '\btessel_[a-z_]+' || true)
  fi
  for other in $(printf '%s\n' "${!included[@]}" | sort); do
    [[ -n ${linked[$other]:-} ]] ||
      fault "$path/CMakeLists.txt: does not link tessel_$other, which its sources include"
  done
  for other in $(printf '%s\n' "${!linked[@]}" | sort); do
    [[ -n ${included[$other]:-} ]] ||
      fault "$path/CMakeLists.txt: links tessel_$other, which none of its sources include"
  done

  echo "$path -> $(printf '%s\n' "${!included[@]}" | sort | tr '\n' ' ')"
  unset included linked
done

# The layout table of the README, its src/ rows in their order.
readme_order=$(grep -oE '^\| `src/[a-z_]+`' "$root/README.md" | sed -E 's/.*src\/([a-z_]+).*/\1/' |
                 tr '\n' ' ')
if [[ $readme_order != "${layers[*]} " ]]; then
  fault "README.md: the layout table lists ${readme_order}instead of ${layers[*]}"
fi

if ((faults > 0)); then
  echo "$faults layer fault(s)" >&2
  exit 1
fi
