-- Company database: the royalty calculations. Each fills a work table of
-- 442 from the sales, the authors' terms and the payments on 462 ".AUT",
-- through the rules drept_autor_linie and drept_autor_retineri.

set client_min_messages = warning;

-- Reloads the sales history of a period (and, with particol, of that title
-- only): every sale line once per author, with the author's terms as they
-- stand now. Returns the number of rows written.
create function drept_autor_ist_reincarca(pdataincep date, pdatasf date, particol text)
returns integer language plpgsql as $$
declare
    n integer;
begin
    delete from ist_vanzari_articol_autor_carte h
     using doc_poz p
     where p.data_doc = h.data_doc and p.tip_doc = h.tip_doc and p.nr_doc = h.nr_doc and p.scv = h.scv
       and h.data_doc between pdataincep and pdatasf
       and (particol is null or p.articol = particol);
    insert into ist_vanzari_articol_autor_carte
           (data_doc, tip_doc, nr_doc, scv, autor_carte, data_contract_drept_autor, nr_contract_drept_autor,
            procent_drept_autor_carte, procent_deducere_editor, regula_calcul, drept_autor_pe_carte, avans_autor,
            proc_repartitie_da)
    select v.data_doc, v.tip_doc, v.nr_doc, v.scv, aa.autor_carte, a.data_contract_drept_autor,
           a.nr_contract_drept_autor, a.procent_drept_autor_carte, a.procent_deducere_editor, aa.regula_calcul,
           aa.drept_autor_pe_carte, aa.avans_autor, aa.proc_drept_autor_pret_net
      from view_drept_autor_linii_vanzare v
      join articol a on a.articol = v.articol
      join articol_autor_carte aa on aa.articol = v.articol
     where v.data_doc between pdataincep and pdatasf
       and (particol is null or v.articol = particol);
    get diagnostics n = row_count;
    return n;
end
$$;

create function o_ist_vanzari_drepturi_autor(pdataincep date, pdatasf date)
returns integer language plpgsql as $$
begin
    if pdataincep is null or pdatasf is null or pdataincep > pdatasf then
        raise exception 'Perioada istoricului nu este corecta';
    end if;
    return drept_autor_ist_reincarca(pdataincep, pdatasf, null);
end
$$;

-- The whole history of one title, after its authors or terms changed.
create function o_uj_update_ist_vanzari_carte(particol text)
returns boolean language plpgsql as $$
begin
    if not exists (select 1 from articol where articol = particol) then
        raise exception 'Titlul "%" nu exista', coalesce(particol, '');
    end if;
    perform drept_autor_ist_reincarca(date '1900-01-01', date '9999-12-31', particol);
    return true;
end
$$;

-- Monthly rights from sales per author and title over whole months.
create function o_update_drept_autor_vanzari(pdataincep date, pdatasf date)
returns boolean language plpgsql as $$
begin
    if pdataincep is null or pdatasf is null or pdataincep > pdatasf then
        raise exception 'Perioada calculului nu este corecta';
    end if;
    delete from adrept_autor_vanzari;
    insert into adrept_autor_vanzari (autor_carte, articol, cod_art, isbn_carte, luna_an, cant, drept_autor_pe_carte,
                                      venit_brut, impozit, venit_net, nr_contract, data_contract)
    select x.autor_carte, x.articol, x.cod_art, x.isbn_carte, x.luna_an, x.cant, x.suma_fixa, x.brut, r.impozit,
           r.net, x.nr_contract_drept_autor, x.data_contract_drept_autor
      from (select d.autor_carte, d.articol, d.cod_art, d.isbn_carte, to_char(d.data_doc, 'YYYY-MM') as luna_an,
                   sum(d.cant) as cant, max(d.suma_fixa) as suma_fixa, sum(d.valoare_drept_autor_brut) as brut,
                   max(d.nr_contract_drept_autor) as nr_contract_drept_autor,
                   max(d.data_contract_drept_autor) as data_contract_drept_autor
              from view_drepturi_autor_det d
             where d.data_doc between pdataincep and pdatasf
             group by 1, 2, 3, 4, 5) x
     cross join lateral drept_autor_retineri(x.brut) r;
    return true;
end
$$;

-- The rights position of every author contract line: the copies sold of
-- its title since the contract, their rights by the line's own terms, what
-- the author was paid for the title, and the rest.
create function o_calcul_drepturi_autor_carte()
returns boolean language plpgsql as $$
begin
    delete from acontr_autor;
    insert into acontr_autor (autor, titlu, cod_carte, isbn_carte, pret_coperta, proc_tva, proc_deducere_editor,
                              proc_autor, autor_drept_pe_carte, moneda_ref, curs_ref, avans_platit, tiraj, nr_ex_bn,
                              nr_ex_autor, data_aparitie, cant_vandute, val_vandute, drept_autor_vanzare,
                              val_platita, procent_vandute, nr_zile_de_la_aparitie, rest_plata, data_contract,
                              tip_doc, nr_contract, scv)
    select d.partener, p.articol, a.cod_art, a.isbn_carte,
           cast(coalesce(p.pret, 0) * (1 + coalesce(p.proc_tva, 0) / 100) as numeric(18,2)), p.proc_tva,
           p.penalizare, p.proc_vinzator_init, p.bvc_val_trim1, d.moneda_ref, d.curs_ref, p.comision_furnizor,
           p.cant, null, null, a.data_aparitie, coalesce(s.cant, 0), coalesce(s.val, 0),
           drept_autor_linie(coalesce(s.cant, 0), case when coalesce(s.cant, 0) = 0 then 0 else s.val / s.cant end,
                             p.penalizare, p.proc_vinzator_init) + coalesce(p.bvc_val_trim1, 0)::numeric,
           coalesce(pl.val, 0),
           case when coalesce(p.cant, 0) > 0 then round(coalesce(s.cant, 0) * 100 / p.cant::numeric, 2) end,
           current_date - a.data_aparitie,
           drept_autor_linie(coalesce(s.cant, 0), case when coalesce(s.cant, 0) = 0 then 0 else s.val / s.cant end,
                             p.penalizare, p.proc_vinzator_init) + coalesce(p.bvc_val_trim1, 0)::numeric
               - coalesce(pl.val, 0),
           d.data_doc, d.tip_doc, d.nr_doc, p.scv
      from doc d
      join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
      left join articol a on a.articol = p.articol
      left join lateral (select sum(v.cant)::numeric as cant, sum(v.cant * v.pret_vanzare_baza_da)::double precision as val
                           from view_drept_autor_linii_vanzare v
                          where v.articol = p.articol and v.data_doc >= d.data_doc) s on true
      left join lateral (select sum(b.plata_efectuata) as val
                           from view_analiza_balanta_contracte_drepturi_autor b
                          where b.autor = d.partener and b.cod_carte = a.cod_art) pl on true
     where d.tip_doc = 'Contr_F' and d.tip_doc_fel = 'AUTOR' and d.data_anulare is null;
    return true;
end
$$;

-- The statement per author and title to date: rights from sales, the fixed
-- amount of a fixed-amount author once the title has appeared, the
-- withholdings on both, and what was paid against them.
create function o_generare_drepturi_autor_cum_titlu()
returns boolean language plpgsql as $$
begin
    delete from acod_art_cum_det;
    insert into acod_art_cum_det (autor_carte, cod_art, titlu, isbn_carte, data_aparitie, grupa_articol,
                                  regula_calcul, proc_autor, proc_repartitie_da, drept_autor_pe_carte,
                                  procent_deducere_editor, pret_vanz_lei, pret_amanunt, avans_autor_init,
                                  tiraj_contractat, cant, valoare_drept_autor_brut, valoare_drept_autor_net,
                                  baza_deducere_impozit, pensie, cass, impozit, suma_fixa, avans_autor,
                                  avans_neachitat, val_plati, rest_plata)
    select x.autor_carte, x.cod_art, x.articol, x.isbn_carte, x.data_aparitie, x.grupa_articol, x.regula_calcul,
           x.procent_drept_autor_carte, x.proc_drept_autor_pret_net, x.drept_autor_pe_carte,
           x.procent_deducere_editor, x.pret_vanz_lei, x.pret_amanunt, x.avans_autor, x.tiraj_contractat, x.cant,
           x.brut + x.fix, r.net, r.baza_deducere_impozit, r.pensie, r.cass, r.impozit, f.net,
           coalesce(x.avans_autor, 0), greatest(coalesce(x.avans_autor, 0) - x.plati, 0), x.plati,
           r.net - x.plati
      from (select aa.autor_carte, a.cod_art, a.articol, a.isbn_carte, a.data_aparitie, a.grupa_articol,
                   aa.regula_calcul, a.procent_drept_autor_carte, aa.proc_drept_autor_pret_net,
                   aa.drept_autor_pe_carte, a.procent_deducere_editor, a.pret_vanz_lei, a.pret_amanunt,
                   aa.avans_autor, aa.tiraj_contractat,
                   coalesce(s.cant, 0) as cant, coalesce(s.brut, 0) as brut,
                   case when aa.regula_calcul = 'SUMA_FIXA' and coalesce(np.data_aparitie, a.data_aparitie) <= current_date
                        then cast(coalesce(aa.drept_autor_pe_carte, 0) as numeric(18,2)) else 0 end as fix,
                   coalesce(pl.val, 0) as plati
              from articol_autor_carte aa
              join articol a on a.articol = aa.articol
              left join lateral (select sum(d.cant)::numeric as cant, sum(d.valoare_drept_autor_brut) as brut
                                   from view_drepturi_autor_det d
                                  where d.articol = aa.articol and d.autor_carte = aa.autor_carte) s on true
              left join lateral (select min(p.data_doc) as data_aparitie
                                   from doc_poz p where p.articol = aa.articol and p.tip_doc = 'NP') np on true
              left join lateral (select sum(b.plata_efectuata) as val
                                   from view_analiza_balanta_contracte_drepturi_autor b
                                  where b.autor = aa.autor_carte and b.cod_carte = a.cod_art) pl on true) x
     cross join lateral drept_autor_retineri(x.brut + x.fix) r
     cross join lateral drept_autor_retineri(x.fix) f;
    return true;
end
$$;
