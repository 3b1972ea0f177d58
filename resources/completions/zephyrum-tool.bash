# bash completion for zephyrum-tool: commands, their options, and language names for --language.

_zephyrum_tool_commands()
{
    zephyrum-tool --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p; s/^  \([a-z][a-z-]*\)$/\1/p'
}

_zephyrum_tool()
{
    local cur prev words cword
    _init_completion || return

    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$(_zephyrum_tool_commands) --help --version" -- "$cur"))
        return
    fi

    local command=${words[1]}
    case $prev in
        --language)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$(zephyrum-tool languages --names 2>/dev/null)" -- "$cur"))
            return
            ;;
        --syntax-dir)
            _filedir -d
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W "runs html ansi" -- "$cur"))
            return
            ;;
        --to)
            COMPREPLY=($(compgen -W "unix dos mac" -- "$cur"))
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        local options=""
        case $command in
            highlight) options="--syntax-dir --language --format --help" ;;
            convert) options="--to --help" ;;
            languages) options="--syntax-dir --names" ;;
            *) options="--help" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    _filedir
}

complete -F _zephyrum_tool zephyrum-tool
