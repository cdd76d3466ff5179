# Builds the LAN camera tests alone with gcc sanitizers: the camera sources, the gnxp2 client,
# the transport, the simulator and the tests instrumented; the rest of the client linked from
# the normal build folder (built first: its compile_commands.json gives the flags).
# Usage: build.py asan|tsan [build folder, default build] -> <build>/lan_camera_<kind>/lan_camera_tests
import glob, json, os, subprocess, sys, shlex, concurrent.futures as cf
kind = sys.argv[1]
root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
b = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'build'))
san = {'asan': ['-fsanitize=address,undefined', '-fno-sanitize-recover=all'],
       'tsan': ['-fsanitize=thread']}[kind]
out = f'{b}/lan_camera_{kind}'; os.makedirs(out, exist_ok=True)
cc = {e['file']: e for e in json.load(open(b + '/compile_commands.json'))}
want = [root + '/vms/camera/' + f for f in ('cameradevice.cpp', 'cameradevice_live.cpp', 'livemedia.cpp', 'workerthread.cpp')]
want += [f for f in cc if '/gnxp/gnxp2_client/src/' in f and 'kes_gnxp2_client.dir' in cc[f]['command']]
want += [f for f in cc if 'kes_tcp_net.dir' in cc[f]['command'] or 'kes_sock.dir' in cc[f]['command']]
want += [f for f in cc if 'gnxp2sim.dir' in cc[f]['command']]
want += [root + '/tests/vms/camera/' + f for f in ('lan_camera_test.cpp', 'cameradevice_test.cpp')]
want += [root + '/tests/support/' + f for f in ('test_main.cpp', 'home_test.cpp', 'log_capture.cpp')]
want += [root + '/tests/vms/ffmpeg/media_file.cpp']
mocs = glob.glob(b + '/vms/vms_core_autogen/*/moc_cameradevice.cpp') + glob.glob(b + '/vms/vms_core_autogen/*/moc_workerthread.cpp')
jobs = []
for f in want + mocs:
    e = cc.get(f) or cc[root + '/vms/camera/livemedia.cpp']
    args = shlex.split(e['command'])
    o = out + '/' + f.replace('/', '_') + '.o'
    a = [x for x in args if not x.startswith('-O') and x != '-fvisibility=hidden']
    i = a.index('-o'); a[i + 1] = o
    a[a.index('-c') + 1] = f
    a += ['-O1', '-g', '-fno-omit-frame-pointer'] + san
    jobs.append((a, o, e['directory']))
def run(j):
    a, o, d = j
    r = subprocess.run(a, cwd=d, capture_output=True, text=True)
    if r.returncode: print(r.stderr[:3000]); raise SystemExit(1)
    return o
with cf.ThreadPoolExecutor(4) as ex:
    objs = list(ex.map(run, jobs))
libs = [b + '/bin/libvms_core.so', b + '/bin/libqvplayer.so', '/usr/lib/x86_64-linux-gnu/libgmock.a', '/usr/lib/x86_64-linux-gnu/libgtest.a']
libs += ['-lQt5Widgets', '-lQt5Gui', '-lQt5Test', '-lQt5Core', '-lavcodec', '-lavformat', '-lavutil', '-lswscale', '-lswresample', '-lcjson', '-lcrypto', '-lz', '-lpthread',
         b + '/bin/libkes_gnxp_log.so', b + '/bin/libkes_gnxp_dis.so']
cmd = ['g++'] + san + ['-o', out + '/lan_camera_tests'] + objs + libs + ['-Wl,-rpath,' + b + '/bin']
r = subprocess.run(cmd, capture_output=True, text=True)
print(r.stderr[-3000:]); print('linked' if r.returncode == 0 else 'link failed')
